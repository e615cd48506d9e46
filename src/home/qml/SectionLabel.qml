import QtQuick
import QtQuick.Controls.Material

// The heading of a group of rows in a list: small, secondary, one menu row high.
Label {
    height: 30
    verticalAlignment: Text.AlignBottom
    bottomPadding: 4
    color: Material.secondaryTextColor
    font.pixelSize: 12
    Accessible.role: Accessible.Heading
}
