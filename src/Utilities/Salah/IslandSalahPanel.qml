import Brimlet.Utilities.Salah

// The island's prayer section: the panel over the process's prayer store and call player, made
// afresh (settings hidden) each time the section opens.
IslandSalahView {
    store: SalahReminderStore
    player: SalahAudioPlayer
}
