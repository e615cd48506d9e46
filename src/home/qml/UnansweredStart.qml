import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Meteogram

// What a later start shows when the running copy holds the lock but does not answer: without
// it, the start would end with nothing on screen and the user would not know why.
ApplicationWindow {
    id: window

    visible: true
    width: 440
    height: column.implicitHeight + 48
    title: "Прогноз погоды"

    Material.theme: Material.Light
    Material.primary: Material.BlueGrey
    Material.accent: Material.BlueGrey

    Shortcut {
        sequence: "Esc"
        onActivated: window.close()
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            objectName: "unansweredText"
            Layout.fillWidth: true
            text: "Прогноз погоды уже запущен, но не отвечает."
            font.pixelSize: 16
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: "Подождите немного и запустите его снова. Если окно прогноза так и не отвечает, закройте его."
            wrapMode: Text.Wrap
        }
        RaisedButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: "Закрыть"
            focus: true
            onClicked: window.close()
        }
    }
}
