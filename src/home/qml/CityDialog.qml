pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Meteogram

// The places: a search field over the recent places and the towns sorted by name. Typing finds
// towns of the whole grid by name, or a point by its coordinates; Up, Down and Enter choose
// among the results. Choosing makes a place the current one. "OK", Esc and a press outside only
// close the dialog.
AppDialog {
    id: dialog

    required property CityChooser cities
    required property RecentChoices recent
    required property PlaceFinder places
    // The result that Enter chooses.
    property int current: 0
    readonly property bool searching: field.text.length > 0
    // Wide enough for a town with its country and region.
    readonly property real cellWidth: 360

    objectName: "cityDialog"
    accessibleName: "Выбор города"
    accessibleDescription: "Прогноз покажется для выбранного места"
    // Every opening starts with an empty field at the top of the list.
    onAboutToShow: {
        field.clear();
        list.contentY = 0;
        dialog.recent.refresh();
    }
    onOpened: field.forceActiveFocus()

    function moveCurrent(step: int) {
        const count = dialog.places.results.length;
        if (count === 0)
            return;
        dialog.current = Math.max(0, Math.min(count - 1, dialog.current + step));
        const item = results.itemAt(dialog.current);
        if (item)
            list.ensureVisible(item);
    }
    // Where Down from the field goes while the field is empty: the first row of the list.
    function firstCell(): Item {
        return recentItems.count > 0 ? recentItems.itemAt(0) : cityItems.itemAt(0);
    }
    function chooseResult(index: int) {
        if (index < 0 || index >= dialog.places.results.length)
            return;
        dialog.places.choose(index);
        dialog.close();
    }

    // One item for the dialog to size itself by: the field, and the list under it.
    Item {
        anchors.fill: parent
        implicitWidth: Math.max(field.implicitWidth, list.implicitWidth)
        implicitHeight: field.implicitHeight + list.anchors.topMargin + list.implicitHeight

        TextField {
            id: field
            objectName: "placeSearch"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            placeholderText: "Город или координаты"
            Accessible.name: "Поиск места"
            onTextChanged: {
                dialog.current = 0;
                dialog.places.query = text;
            }
            Keys.onDownPressed: {
                if (dialog.searching)
                    dialog.moveCurrent(1);
                else
                    dialog.firstCell()?.forceActiveFocus(Qt.TabFocusReason);
            }
            Keys.onUpPressed: dialog.moveCurrent(-1)
            Keys.onReturnPressed: dialog.chooseResult(dialog.current)
            Keys.onEnterPressed: dialog.chooseResult(dialog.current)
        }

        ScrollColumn {
            id: list

            anchors.top: field.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            implicitWidth: dialog.cellWidth
            scrollBarPolicy: ScrollBar.AlwaysOn

            SectionLabel {
                text: "Недавние"
                visible: !dialog.searching && dialog.recent.items.length > 0
            }
            Repeater {
                id: recentItems
                model: dialog.searching ? [] : dialog.recent.items
                delegate: LabelCell {
                    id: recentItem

                    required property int index
                    required property string modelData
                    readonly property string time: dialog.recent.times[index] ?? ""

                    objectName: "recentItem" + index
                    width: dialog.cellWidth
                    text: modelData
                    Accessible.name: text.trim() + ", " + time
                    onActiveFocusChanged: if (activeFocus) list.ensureVisible(recentItem)
                    onClicked: {
                        dialog.recent.choose(index);
                        dialog.close();
                    }

                    Label {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: recentItem.time
                        color: Material.secondaryTextColor
                        font.pixelSize: 12
                        Accessible.ignored: true
                    }
                }
            }
            SectionLabel {
                text: "Все города"
                visible: !dialog.searching && dialog.recent.items.length > 0
            }
            Repeater {
                id: cityItems
                model: dialog.searching ? [] : dialog.cities.items
                delegate: LabelCell {
                    id: item

                    required property int index
                    required property string modelData

                    objectName: "cityItem" + index
                    text: modelData
                    onActiveFocusChanged: if (activeFocus) list.ensureVisible(item)
                    onClicked: {
                        dialog.cities.choose(index);
                        dialog.close();
                    }
                }
            }
            Repeater {
                id: results
                model: dialog.searching ? dialog.places.results : []
                delegate: LabelCell {
                    id: result

                    required property int index
                    required property string modelData

                    objectName: "placeResult" + index
                    width: dialog.cellWidth
                    text: modelData
                    highlighted: index === dialog.current
                    onActiveFocusChanged: if (activeFocus) list.ensureVisible(result)
                    onClicked: dialog.chooseResult(index)
                }
            }
            Label {
                objectName: "placeNotice"
                width: dialog.cellWidth
                visible: dialog.searching && text.length > 0
                text: dialog.places.notice
                wrapMode: Text.Wrap
                topPadding: 6
                bottomPadding: 6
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
}
