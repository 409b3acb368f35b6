import QtQml

// One named screen state of a section's gallery, shown at a fixed `size` (points): an entry of
// a gallery list, not a view. `view` is the screen's component, built when the gallery shows it.
QtObject {
    property string name
    property size size
    property Component view
}
