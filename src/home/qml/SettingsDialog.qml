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
