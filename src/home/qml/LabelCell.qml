import QtQuick
import QtQuick.Controls.Material
import Meteogram

// A tappable label of the menu and the city list: 250 wide, one menu row high, transparent, with
// the ink splash. Enter and Space choose it as a click does; the arrow keys move between cells.
ItemDelegate {
    id: cell

    // The height of every row of the menu and the city list.
    readonly property real menuHeight: 30
    property color textColor: colors.link
    readonly property AppColors colors: AppColors {
        dark: cell.Material.theme === Material.Dark
    }

    width: 250
    height: menuHeight
    padding: 0
    focusPolicy: Qt.StrongFocus
    // The label without the leading blank that sets it off on screen.
    Accessible.name: text.trim()

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    contentItem: Text {
        // The cell itself carries the name.
        Accessible.ignored: true
        text: cell.text
        color: cell.textColor
        font.pixelSize: 14
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
