import QtQuick
import QtQuick.Controls.Material
import Meteogram

// The message bar at the bottom of the home screen: a line of text on a band that stands out, shown for a
// while and then gone by itself.
Rectangle {
    id: bar

    required property MessageBarState messages

    objectName: "messageBar"
    height: 48
    color: colors.bar
    visible: messages.shown
    Component.onCompleted: messages.attach(bar)

    AppColors {
        id: colors
        dark: bar.Material.theme === Material.Dark
    }

    Label {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: parent.width - 32
        elide: Text.ElideRight
        color: colors.barText
        text: bar.messages.text
    }
}
