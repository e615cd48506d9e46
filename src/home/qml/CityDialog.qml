pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Meteogram

// The places, sorted by name; choosing one makes it the current place. "OK", Esc and a press
// outside only close the list.
AppDialog {
    id: dialog

    required property CityChooser cities

    objectName: "cityDialog"
    accessibleName: "Выбор города"
    accessibleDescription: "Прогноз покажется для выбранного города"
    // Every opening starts at the top of the list.
    onAboutToShow: list.contentY = 0

    ScrollColumn {
        id: list
        anchors.fill: parent
        scrollBarPolicy: ScrollBar.AlwaysOn

        Repeater {
            model: dialog.cities.items
            delegate: LabelCell {
                id: item

                required property int index
                required property string modelData

                objectName: "cityItem" + index
                text: modelData
                focus: index === 0
                onActiveFocusChanged: if (activeFocus) list.ensureVisible(item)
                onClicked: {
                    dialog.cities.choose(index);
                    dialog.close();
                }
            }
        }
        Item {
            width: 1
            height: 30
        }
        RaisedButton {
            id: okButton
            objectName: "cityOk"
            anchors.right: parent.right
            text: "OK"
            onActiveFocusChanged: if (activeFocus) list.ensureVisible(okButton)
            onClicked: dialog.close()
        }
    }
}
