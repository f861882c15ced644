import QtQuick
import Zozurud 1.0

// The profile's pop-ups, above the navigation bar.
Item {
    id: root
    ProfileChoicePanels { anchors.fill: parent }
    AvatarPicker { anchors.fill: parent }
    ProfileEditPopup { anchors.fill: parent }
}
