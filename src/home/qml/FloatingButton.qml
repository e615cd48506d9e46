import QtQuick
import QtQuick.Controls.Material

// A floating action button drawn with plain rectangles, so that it stays visible under the
// software renderer too (the Material style's raised surfaces do not draw there).
AbstractButton {
    id: button

    readonly property bool dark: Material.theme === Material.Dark
    property color color: Material.color(Material.BlueGrey, dark ? Material.Shade700 : Material.Shade100)
    property color iconColor: Material.color(Material.BlueGrey, dark ? Material.Shade50 : Material.Shade900)
    property string glyph
    // Also the button's name for a screen reader.
    property string toolTip
    // What the button does, for a screen reader.
    property string description

    width: 56
    height: 56
    hoverEnabled: true
    // Tab reaches the button and Enter or Space presses it; a click leaves the focus where it was.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Accessible.name: toolTip
    Accessible.description: description

    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.delay: 700
    ToolTip.text: toolTip

    background: Item {
        Rectangle {
            // A soft shadow below the button.
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.leftMargin: 1
            anchors.rightMargin: -1
            anchors.bottomMargin: -3
            radius: 16
            color: "#40000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: button.color
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "black"
                opacity: button.pressed ? 0.16 : button.hovered || button.visualFocus ? 0.08 : 0
            }
        }
        Rectangle {
            // The keyboard's focus ring, outside the button.
            anchors.fill: parent
            anchors.margins: -4
            radius: 20
            color: "transparent"
            border.width: 2
            border.color: Material.color(Material.Blue)
            visible: button.visualFocus
        }
    }
    contentItem: Icon {
        text: button.glyph
        color: button.iconColor
    }
}
