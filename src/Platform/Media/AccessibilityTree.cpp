#include "AccessibilityTree.h"

AccessibilityTree &AccessibilityTree::shared()
{
    static UnavailableAccessibilityTree tree;
    return tree;
}
