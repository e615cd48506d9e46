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
    // What a screen reader says of the dialog as it opens.
    property string accessibleName
    property string accessibleDescription

    parent: Overlay.overlay
    anchors.centerIn: parent
    height: parent ? Math.min(implicitHeight, parent.height - 2 * windowMargin) : implicitHeight
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Accessible attaches to items only, and a dialog is none: its item is the one that holds
    // the background.
    Binding {
        target: dialog.background.parent
        property: "Accessible.role"
        value: Accessible.Dialog
    }
    Binding {
        target: dialog.background.parent
        property: "Accessible.name"
        value: dialog.accessibleName
    }
    Binding {
        target: dialog.background.parent
        property: "Accessible.description"
        value: dialog.accessibleDescription
    }

    background: Rectangle {
        color: dialog.Material.dialogColor
        radius: 4
        border.color: dialog.Material.dividerColor
    }
}
