import QtQuick
import QtQuick.Controls.Material

// A raised text button drawn with plain rectangles, so that it stays visible under the software
// renderer too.
Button {
    id: button

    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        // The button itself carries the name.
        Accessible.ignored: true
        text: button.text
        font.pixelSize: 14
        font.weight: Font.Medium
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        implicitWidth: 64
        implicitHeight: 36
        Rectangle {
            // A soft shadow below the button.
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: 4
            color: "#33000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            // Under white text in either theme.
            color: Material.color(Material.Blue, Material.Shade800)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "black"
                opacity: button.down ? 0.2 : button.visualFocus || button.hovered ? 0.1 : 0
            }
        }
    }
}
