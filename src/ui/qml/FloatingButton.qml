import QtQuick
import QtQuick.Controls.Material

// A floating action button drawn with plain rectangles, so that it stays visible under the
// software renderer too (the Material style's raised surfaces do not draw there).
AbstractButton {
    id: button

    property color color: Material.color(Material.BlueGrey, Material.Shade100)
    property color iconColor: Material.color(Material.BlueGrey, Material.Shade900)
    property string glyph
    property string toolTip

    width: 56
    height: 56
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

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
                opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
            }
        }
    }
    contentItem: Icon {
        text: button.glyph
        color: button.iconColor
    }
}
