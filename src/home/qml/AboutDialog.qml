import QtQuick
import QtQuick.Controls.Material

// The QR code of the download page and the about text with the installed version. In a low
// window all of it scrolls, the button too.
AppDialog {
    id: dialog

    // The about text with the installed version ("Unknown" until it is known).
    property string text

    objectName: "aboutDialog"
    accessibleName: "О программе"
    // Every opening starts with the QR code; Tab reaches the button, and scrolls it into view.
    onAboutToShow: content.contentY = 0

    ScrollColumn {
        id: content
        objectName: "aboutContent"
        anchors.fill: parent

        Item {
            width: 1
            height: 20
        }
        // The code's dark modules need a light ground to be read, in the dark theme too.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 256
            height: 256
            color: "white"
            Accessible.role: Accessible.Graphic
            Accessible.name: "QR-код страницы загрузки"

            Image {
                anchors.fill: parent
                source: "qrc:/assets/images/qrcode-transp.png"
                smooth: true
            }
        }
        Item {
            width: 1
            height: 20
        }
        Label {
            objectName: "aboutText"
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignLeft
            text: dialog.text
        }
        Label {
            objectName: "placeNamesCredit"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 12
            text: "Названия мест: GeoNames (geonames.org), лицензия CC BY 4.0"
            font.pixelSize: 12
        }
        Item {
            width: 1
            height: 20
        }
        RaisedButton {
            id: okButton
            objectName: "aboutOk"
            anchors.right: parent.right
            text: "OK"
            onActiveFocusChanged: if (activeFocus) content.ensureVisible(okButton)
            onClicked: dialog.close()
        }
    }
}
