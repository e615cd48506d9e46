import QtQuick
import QtQuick.Controls.Material
import Meteogram

// How the application lives on the desktop: a switch for each choice, saved as it is turned.
// Tab moves between the switches and "OK", Space or Enter turns the focused one; "OK", Esc and
// a press outside close the dialog.
AppDialog {
    id: dialog

    required property DesktopChoices choices

    objectName: "settingsDialog"
    title: "Настройки"
    accessibleName: "Настройки"
    accessibleDescription: "Трей и уведомления; каждый выбор сохраняется сразу"

    // A switch of one choice: it shows the choice and sets it when the user turns it.
    component ChoiceSwitch: Switch {
        id: choice

        Accessible.name: text

        // Plain rectangles, so that the switch shows under the software renderer too (Material's
        // own knob is a raised surface, which it does not draw): a track in the link colour when
        // on, the knob inside it in the dialog's colour.
        indicator: Rectangle {
            readonly property AppColors colors: AppColors {
                dark: choice.Material.theme === Material.Dark
            }

            x: choice.leftPadding
            y: (choice.height - height) / 2
            implicitWidth: 40
            implicitHeight: 22
            radius: height / 2
            color: choice.checked ? colors.link : choice.Material.secondaryTextColor

            Rectangle {
                x: choice.checked ? parent.width - width - 3 : 3
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: height / 2
                color: choice.Material.dialogColor
            }
            Rectangle {
                // The keyboard's focus ring, outside the track.
                anchors.fill: parent
                anchors.margins: -4
                radius: height / 2
                color: "transparent"
                border.width: 2
                border.color: parent.colors.link
                visible: choice.visualFocus
            }
        }
        Keys.onReturnPressed: choice.turn()
        Keys.onEnterPressed: choice.turn()

        // As Space does.
        function turn() {
            choice.toggle();
            choice.toggled();
        }
    }

    Column {
        anchors.fill: parent

        ChoiceSwitch {
            objectName: "closeToTraySwitch"
            text: "Сворачивать в трей при закрытии"
            checked: dialog.choices.closeToTray
            focus: true
            onToggled: dialog.choices.closeToTray = checked
        }
        ChoiceSwitch {
            objectName: "newRunNoticesSwitch"
            text: "Сообщать о новом прогнозе"
            checked: dialog.choices.newRunNotices
            onToggled: dialog.choices.newRunNotices = checked
        }
        ChoiceSwitch {
            objectName: "rainNoticesSwitch"
            text: "Сообщать о дожде"
            checked: dialog.choices.rainNotices
            onToggled: dialog.choices.rainNotices = checked
        }
        Item {
            width: 1
            height: 20
        }
        RaisedButton {
            objectName: "settingsOk"
            anchors.right: parent.right
            text: "OK"
            onClicked: dialog.close()
        }
    }
}
