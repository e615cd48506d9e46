import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A modal dialog over the whole window: dimmed behind, closed by Esc and by a press outside it.
// Its background is a plain rectangle, so that it stays visible under the software renderer
// (which does not draw the Material style's raised surfaces).
Dialog {
    id: dialog

    // Room left free around a dialog that would not fit into the window.
    readonly property real windowMargin: 24

    parent: Overlay.overlay
    anchors.centerIn: parent
    height: parent ? Math.min(implicitHeight, parent.height - 2 * windowMargin) : implicitHeight
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 4
        border.color: "#1f000000"
    }
}
