import QtQuick

// A glyph of the Material icon font, by its code point. A screen reader skips it: the code point
// says nothing; the control around the icon carries the name.
Text {
    property int size: 24

    Accessible.ignored: true

    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
