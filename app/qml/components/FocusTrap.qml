import QtQuick

// Keeps the keyboard inside an open dialog (its parent): the focus moves in
// when it opens, Tab past its last control wraps to its first (Shift+Tab the
// other way round), a focus that lands under it anyhow is brought back, and
// on close the control that had the focus before it gets it again. Of two
// open dialogs the one opened later keeps the focus.
Item {
    id: trap
    objectName: "zrFocusTrap"
    readonly property bool zrFocusTrap: true
    property Item scope: parent
    readonly property bool active: scope !== null && scope.visible
    property double openedAt: 0

    property Item before: null      // focused outside when the dialog opened
    property Item lastInside: null  // focused inside, last
    // Read on each change rather than bound: moving the focus from a
    // binding's handler would loop the binding.
    function focused() { return Window.window ? Window.window.activeFocusItem : null }

    function inside(item, of) {
        for (let p = item; p; p = p.parent)
            if (p === of) return true
        return false
    }
    // Whether `item` lies in another open dialog that came after this one.
    function inLaterDialog(item) {
        for (let p = item; p; p = p.parent) {
            const kids = p.children
            for (let i = 0; i < kids.length; ++i) {
                const t = kids[i]
                if (t !== trap && t.zrFocusTrap === true && t.active && t.openedAt >= trap.openedAt
                        && t.scope === p)
                    return true
            }
        }
        return false
    }
    function first() {
        const n = scope.nextItemInFocusChain(true)
        return n && inside(n, scope) ? n : null
    }
    function last() {
        let n = first()
        for (let i = 0; n && i < 500; ++i) {
            const m = n.nextItemInFocusChain(true)
            if (!m || m === n || !inside(m, scope)) break
            n = m
        }
        return n
    }
    function usable(item) { return item && item.visible && item.enabled }
    function enter(item) { if (item) item.forceActiveFocus(Qt.TabFocusReason) }

    Connections {
        target: trap.Window.window
        function onActiveFocusItemChanged() { trap.follow() }
    }
    function follow() {
        const f = focused()
        if (!active) {
            if (f && f.activeFocusOnTab && !inside(f, scope)) before = f
            return
        }
        if (!f || inLaterDialog(f)) return
        if (inside(f, scope)) {
            lastInside = f
            return
        }
        // Out of the dialog: Tab past an end wraps round, anything else goes
        // back to where the focus was in it.
        if (lastInside && f === lastInside.nextItemInFocusChain(true))
            enter(first())
        else if (lastInside && f === lastInside.nextItemInFocusChain(false))
            enter(last())
        else
            enter(usable(lastInside) ? lastInside : first())
    }
    onActiveChanged: {
        if (active) {
            openedAt = Date.now()
            lastInside = null
            const f = focused()
            if (!f || !inside(f, scope)) enter(first())
            return
        }
        lastInside = null
        const f = focused()
        // Back to the control under the dialog, unless the screen has put the
        // focus on a control of its own meanwhile.
        if (usable(before) && (!f || !f.activeFocusOnTab || inside(f, scope)))
            enter(before)
    }
}
