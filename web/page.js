// SPDX-License-Identifier: MIT
// The page's controls, wired as the desktop program's windows are: the message
// box's focus rule, Translate, the results panel and the warning. The layout
// and the width conversion are the core's; this only passes text through.

// Gaining focus from the keyboard selects this many code units of the message,
// counting a line break as the two that Translate passes on.
const kSelectionLength = 65000;
// The listing box holds whole leading lines up to this many code units: a
// browser takes about half a second to put a million into a text box, and a
// twentieth of that for this many. The rest of the listing is kept beside the
// box, for copying.
const kShownLength = 100000;
const kBadWidthHelp =
    'Enter a whole number of LDraw units from -2147483648 to 2147483647, such as 640.';
// A message longer than this takes a browser a noticeable time, a tenth of a
// second or more; for a million letters it takes more than half a second.
const kBusyLength = 200000;
const kTooLong = 'Quarnel cannot lay out a message this long in a browser.';
const kTooLongHelp = 'Lay it out in parts, or with the desktop program.';
const kCount = new Intl.NumberFormat('en');
const kControls = [
    'frmQuarnel', 'txtMsg', 'txtWidth', 'cmdGo', 'lblBusy', 'frmDisplay', 'lblMore', 'txtBody',
    'msgBadWidth', 'lblBadWidth', 'lblBadWidthHelp', 'cmdOk', 'lblFailed'
];

// Where `length` code units into the message end, as positions of the box's
// text, where a line break is one: never within a line break.
function positionAfter(text, length) {
    let start = 0;
    for (;;) {
        const end = text.indexOf('\n', start);
        const lineLength = (end < 0 ? text.length : end) - start;
        if (end < 0 || length <= lineLength) return start + Math.min(length, lineLength);
        length -= lineLength;
        if (length < 2) return end;
        length -= 2;
        start = end + 1;
    }
}

function countLines(text) {
    let lines = 0;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++lines;
    return lines;
}

function txtMsgFocus(page) {
    if (page.windowLeft) {
        page.windowLeft = false;
    } else if (page.marker !== 'Down') {
        page.txtMsg.setSelectionRange(0, positionAfter(page.txtMsg.value, kSelectionLength));
    }
}

// Leaving the window blurs the box too; coming back then leaves the selection
// as it was, as on the desktop.
function txtMsgBlur(page) {
    page.marker = '';
    page.windowLeft = !page.doc.hasFocus();
}

// A touch gives the box focus only after the release: the press then still
// counts until the focus comes.
function txtMsgPointerUp(page) {
    if (page.doc.activeElement === page.txtMsg) page.marker = '';
}

async function cmdGoClick(page) {
    if (page.busy) return;
    const width = await page.core.parseWidth(page.txtWidth.value);
    if (width === null) return warnOfWidth(page, page.txtWidth.value);
    // A line break reaches the layout as the desktop passes it, CR LF.
    const message = page.txtMsg.value.replaceAll('\n', '\r\n');
    if (message.length > kBusyLength) await showBusy(page, true);
    try {
        showListing(page, await page.core.makeListing(message, width));
    } catch {
        warn(page, kTooLong, kTooLongHelp, page.txtMsg);
    } finally {
        showBusy(page, false);
    }
}

// Says that the page is at work, and lets the browser show that before the
// work holds it up.
function showBusy(page, busy) {
    page.busy = busy;
    page.lblBusy.hidden = !busy;
    page.doc.documentElement.classList.toggle('busy', busy);
    if (busy) return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
}

function showListing(page, listing) {
    const shown = listing.length <= kShownLength ? listing.length :
                                                   listing.lastIndexOf('\n', kShownLength - 1) + 1;
    page.txtBody.value = listing.slice(0, shown);
    page.tail = listing.slice(shown);
    showMore(page);
    page.frmDisplay.hidden = false;
    page.txtBody.focus();
    page.txtBody.setSelectionRange(0, 0);
    page.txtBody.scrollTo(0, 0);
}

// Says beside the listing box how much of the listing it holds, where it
// does not hold it all.
function showMore(page) {
    page.lblMore.hidden = page.tail === '';
    if (page.lblMore.hidden) return;
    const shown = countLines(page.txtBody.value);
    page.lblMore.textContent = `Showing the first ${kCount.format(shown)} of ${
        kCount.format(
            shown + countLines(page.tail))} lines. Select All and Copy give the whole listing.`;
}

// The selection as the listing has it, with CR LF line ends; the whole box
// selected is the whole listing, the lines not shown too.
function selectedListing(page) {
    const {value, selectionStart: start, selectionEnd: end} = page.txtBody;
    const whole = start === 0 && end === value.length;
    return {
        whole,
        text: value.slice(start, end).replaceAll('\n', '\r\n') + (whole ? page.tail : '')
    };
}

function txtBodyCopy(page, event) {
    if (page.txtBody.selectionStart === page.txtBody.selectionEnd) return;
    event.clipboardData.setData('text/plain', selectedListing(page).text);
    event.preventDefault();
}

function txtBodyCut(page, event) {
    if (page.txtBody.selectionStart === page.txtBody.selectionEnd) return;
    const {whole, text} = selectedListing(page);
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
    if (whole) {
        page.tail = '';
        page.lblMore.hidden = true;
    }
    page.doc.execCommand('delete');
}

function txtBodyDragStart(page, event) {
    event.dataTransfer.setData('text/plain', selectedListing(page).text);
}

function warnOfWidth(page, text) {
    const shown = text.length > 40 ? `${text.slice(0, 40)}\u2026` : text;
    warn(
        page, `Quarnel cannot use \u201c${shown}\u201d as the text width.`, kBadWidthHelp,
        page.txtWidth);
}

// Set as text, never as markup, so that whatever was typed shows as typed.
// The box to return to has the focus as the warning opens, so that closing
// the warning gives the focus straight back to it.
function warn(page, text, help, returnTo) {
    page.lblBadWidth.textContent = text;
    page.lblBadWidthHelp.textContent = help;
    page.returnTo = returnTo;
    returnTo.focus();
    page.msgBadWidth.showModal();
}

function msgBadWidthClose(page) {
    page.returnTo.focus();
    if (page.returnTo === page.txtWidth) page.txtWidth.select();
}

function controlsOf(doc) {
    const page =
        {doc, marker: '', windowLeft: false, tail: '', core: null, returnTo: null, busy: false};
    for (const id of kControls) page[id] = doc.getElementById(id);
    return page;
}

function listen(page) {
    const on = (control, type, handler) =>
        page[control].addEventListener(type, (event) => handler(page, event));
    on('txtMsg', 'pointerdown', () => {
        page.marker = 'Down';
    });
    on('txtMsg', 'pointerup', txtMsgPointerUp);
    on('txtMsg', 'pointercancel', () => {
        page.marker = '';
    });
    on('txtMsg', 'focus', txtMsgFocus);
    on('txtMsg', 'blur', txtMsgBlur);
    on('cmdGo', 'click', cmdGoClick);
    on('txtBody', 'copy', txtBodyCopy);
    on('txtBody', 'cut', txtBodyCut);
    on('txtBody', 'dragstart', txtBodyDragStart);
    on('cmdOk', 'click', () => page.msgBadWidth.close());
    on('msgBadWidth', 'close', msgBadWidthClose);
}

// Shows the page once the core is ready, so that Translate works as soon as
// it can be seen, with the prompt selected in the focused message box.
export async function startPage(doc, corePromise) {
    const page = controlsOf(doc);
    listen(page);
    try {
        page.core = await corePromise;
    } catch (error) {
        page.lblFailed.textContent = `Quarnel cannot start in this browser: ${error}`;
        page.lblFailed.hidden = false;
        return;
    }
    page.frmQuarnel.hidden = false;
    page.txtMsg.focus();
}
