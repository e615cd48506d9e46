pragma ComponentBehavior: Bound

import QtQuick

// A white circular progress indicator: twelve dots around a circle, the bright one stepping on
// ten times a second. Stepped rather than animated every frame, so that a load that hangs
// costs a few redraws a second, not a continuously redrawn window.
Item {
    id: spinner

    property bool running: true
    property color color: "white"
    property int head: 0

    implicitWidth: 60
    implicitHeight: 60
    visible: running

    Timer {
        interval: 100
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.head = (spinner.head + 1) % 12
    }

    Repeater {
        model: 12

        Rectangle {
            required property int index
            readonly property real angle: index * Math.PI / 6
            readonly property real orbit: spinner.width / 2 - width / 2

            width: spinner.width / 8
            height: width
            radius: width / 2
            color: spinner.color
            x: spinner.width / 2 + orbit * Math.sin(angle) - width / 2
            y: spinner.height / 2 - orbit * Math.cos(angle) - height / 2
            // The head is fully bright, the dots behind it fade out.
            opacity: 1 - ((spinner.head - index + 12) % 12) / 12 * 0.85
        }
    }
}
