import QtQuick
import QtQuick.Controls.Material

// A column that scrolls vertically when the dialog around it is lower than the column, with a
// scroll bar beside it.
Flickable {
    id: view

    default property alias columnData: column.data
    property alias spacing: column.spacing
    property alias scrollBarPolicy: bar.policy

    implicitWidth: column.implicitWidth + bar.width
    implicitHeight: column.implicitHeight
    contentWidth: width - bar.width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    // Scrolls as little as needed to show the item (a child of the column) whole.
    function ensureVisible(item: Item) {
        contentY = Math.max(Math.min(contentY, item.y), item.y + item.height - height);
    }

    ScrollBar.vertical: ScrollBar {
        id: bar
        Accessible.name: "Прокрутка"
    }

    Column {
        id: column
        width: view.contentWidth
    }
}
