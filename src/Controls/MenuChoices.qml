import QtQuick

// A menu's items made from a list model, after the menu's own items and in the model's order: a row
// that comes or goes adds or takes its item, a row that moves moves it, and the other items stay
// (a Repeater inside a menu cannot place items it adds later).
Instantiator {
    id: root

    required property var menu

    function indexInMenu(item) {
        for (let at = 0; at < root.menu.count; ++at)
            if (root.menu.itemAt(at) === item)
                return at;
        return -1;
    }
    function isChoice(item, added) {
        if (item === added)
            return true;
        for (let row = 0; row < root.count; ++row)
            if (root.objectAt(row) === item)
                return true;
        return false;
    }
    // The menu's own items come first; the choices follow in the model's order.
    function place(added) {
        let first = 0;
        for (let at = 0; at < root.menu.count; ++at)
            if (!root.isChoice(root.menu.itemAt(at), added))
                ++first;
        for (let row = 0; row < root.count; ++row) {
            const at = root.indexInMenu(root.objectAt(row));
            if (at >= 0 && at !== first + row)
                root.menu.moveItem(at, first + row);
        }
    }

    onObjectAdded: (row, item) => {
        root.menu.addItem(item);
        root.place(item);
    }
    // Taken out, not removed: the instantiator destroys its own items.
    onObjectRemoved: (row, item) => root.menu.takeItem(root.indexInMenu(item))

    // On the next turn: the instantiator takes the move after this handler.
    readonly property Connections moves: Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onRowsMoved() { Qt.callLater(root.place, null) }
    }
}
