import QtQuick
import QtQuick.Controls.Material

// The application's window size, theme and chart: the same picture at the same size and place
// (right of the 300 px legend pane, below the heading and the run line, centred at its own size),
// so that both draw the same pixels.
ApplicationWindow {
    id: window

    // A file with the picture's bytes as the service sends them.
    required property url picture

    visible: true
    width: 1200
    height: 800
    title: "Прогноз погоды"

    Material.theme: Material.Light
    Material.primary: Material.BlueGrey
    Material.accent: Material.BlueGrey

    Column {
        x: window.width / 4
        width: window.width - x
        height: window.height

        Label {
            id: heading
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Прогноз на 48 часов для г. Калининград"
        }

        Label {
            id: runLine
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: heading.font.pixelSize * 0.85
            color: Material.secondaryTextColor
            text: "Расчёт 16.12.2026 06 UTC · загружен в 13:32"
        }

        Image {
            id: chart
            width: parent.width
            height: parent.height - heading.height - runLine.height
            source: window.picture
            fillMode: Image.Pad
            cache: false
            smooth: true

            // The benchmark's mark: the first frame after it shows the picture.
            function report() {
                if (status === Image.Ready)
                    console.log("Picture ready: " + sourceSize.width + "x" + sourceSize.height);
            }
            onStatusChanged: report()
            Component.onCompleted: report()
        }
    }
}
