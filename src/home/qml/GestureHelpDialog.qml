import QtQuick
import QtQuick.Controls.Material

// What the gestures on the forecast do.
AppDialog {
    id: dialog

    objectName: "helpDialog"
    accessibleName: "Справка по жестам"

    Column {
        anchors.fill: parent
        Item {
            width: 1
            height: 20
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            source: "qrc:/assets/images/info.png"
            smooth: true
            mipmap: true
        }
        Item {
            width: 1
            height: 5
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Справка по жестам"
        }
        Item {
            width: 1
            height: 20
        }
        Column {
            spacing: 5
            Label {
                text: "Двойной тап по графику прогноза погоды - убрать/показать легенду"
            }
            Label {
                text: "Свайп вниз - обновить прогноз погоды"
            }
            Label {
                text: "Щипок двумя пальцами - увеличить/уменьшить график прогноза погоды"
            }
        }
        Item {
            width: 1
            height: 20
        }
        RaisedButton {
            objectName: "helpOk"
            anchors.right: parent.right
            text: "OK"
            focus: true
            onClicked: dialog.close()
        }
    }
}
