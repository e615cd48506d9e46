import QtQuick
import QtQuick.Controls.Material
import Meteogram

// The message bar at the bottom of the home screen: a line of text on a dark band, shown for a
// while and then gone by itself.
Rectangle {
    id: bar

    required property MessageBarState messages

    objectName: "messageBar"
    height: 48
    color: "#323232"
    visible: messages.shown
    Component.onCompleted: messages.attach(bar)

    Label {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: parent.width - 32
        elide: Text.ElideRight
        color: "white"
        text: bar.messages.text
    }
}
