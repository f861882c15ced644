import QtQuick

// Scrolls `flickable` so that the control with the keyboard focus inside it
// is in view: Tab and an accessibility tool's SetFocus may reach controls
// that lie outside the visible part.
Item {
    id: keeper
    property Flickable flickable
    property real margin: 24
    readonly property Item focusItem: Window.activeFocusItem

    onFocusItemChanged: {
        const f = focusItem
        const view = flickable
        if (!f || !view || f === view) return
        let p = f.parent
        while (p && p !== view.contentItem) p = p.parent
        if (!p) return
        const at = f.mapToItem(view.contentItem, 0, 0)
        if (view.contentHeight > view.height) {
            const top = at.y - margin, bottom = at.y + f.height + margin
            if (top < view.contentY) view.contentY = Math.max(view.originY, top)
            else if (bottom > view.contentY + view.height)
                view.contentY = Math.min(view.originY + view.contentHeight - view.height, bottom - view.height)
        }
        if (view.contentWidth > view.width) {
            const left = at.x - margin, right = at.x + f.width + margin
            if (left < view.contentX) view.contentX = Math.max(view.originX, left)
            else if (right > view.contentX + view.width)
                view.contentX = Math.min(view.originX + view.contentWidth - view.width, right - view.width)
        }
    }
}
