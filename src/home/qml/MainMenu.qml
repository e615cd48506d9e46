pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Meteogram

// The main menu: the place's name, one row per action (an icon and a label), and "ОК". A row
// closes the menu first and then acts; "ОК", Esc and a press outside only close it.
AppDialog {
    id: menu

    required property ForecastState forecastState

    // A row was chosen; the menu has closed already.
    signal chosen(int action)

    objectName: "mainMenu"
    title: forecastState.cityName
    accessibleName: "Меню"
    accessibleDescription: "Прогноз для " + PlaceTexts.placeOf(forecastState.cityName)

    header: Label {
        text: menu.title
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 20
        font.weight: Font.Medium
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        elide: Text.ElideRight
    }

    // The dialog's only child: it sizes the dialog, and fills what the dialog gives it.
    Column {
        anchors.fill: parent
        Repeater {
            model: MainMenuModel {
                advRemoved: menu.forecastState.advRemoved
            }
            delegate: Row {
                id: row

                required property int index
                required property int action
                required property string label
                required property string glyph
                required property bool warning

                Item {
                    width: 24
                    height: 32
                    Icon {
                        anchors.centerIn: parent
                        text: row.glyph
                        color: Material.secondaryTextColor
                    }
                }
                LabelCell {
                    id: cell
                    objectName: "menuRow" + row.index
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.label
                    textColor: row.warning ? cell.colors.warning : cell.colors.link
                    // The first row takes the keyboard when the menu opens.
                    focus: row.index === 0
                    onClicked: {
                        menu.accept();
                        menu.chosen(row.action);
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: 52
        RaisedButton {
            objectName: "menuOk"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "ОК"
            onClicked: menu.reject()
        }
    }
}
