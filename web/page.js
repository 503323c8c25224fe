// SPDX-License-Identifier: MIT
// The page's controls, wired as the desktop program's windows are: the message
// box's focus rule, Translate, the results panel and the warning. The layout
// and the width conversion are the core's; this only passes text through.

// Gaining focus from the keyboard selects this many code units of the message,
// counting a line break as the two that Translate passes on.
const kSelectionLength = 65000;
// The listing box holds whole leading lines up to this many code units, some
// 450 lines: putting them into the box takes Chromium about 8 ms, and laying
// the box out about as long again. The rest of the listing is kept beside the
// box, for copying.
const kShownLength = 20000;
const kBadWidthHelp =
    'Enter a whole number of LDraw units from -2147483648 to 2147483647, such as 640.';
// A message longer than this takes a noticeable time, a tenth of a second or
// more; for a million letters more than half a second.
const kBusyLength = 200000;
const kBusy = 'Laying out the message\u2026';
const kTooLong = 'Quarnel cannot lay out a message this long in a browser.';
const kTooLongHelp = 'Lay it out in parts, or with the desktop program.';
const kCount = new Intl.NumberFormat('en');
const kCopyRefused = 'The browser did not let Quarnel copy. Select All and Copy instead.';
const kControls = [
    'frmQuarnel', 'txtMsg', 'txtWidth', 'cmdGo', 'lblBusy', 'frmDisplay', 'lblMore', 'txtBody',
    'cmdCopy', 'lblCopied', 'msgBadWidth', 'lblBadWidth', 'lblBadWidthHelp', 'cmdOk', 'lblFailed'
];
const kUtf16Text = new TextDecoder('utf-16le');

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

function selectMessageStart(page) {
    page.txtMsg.setSelectionRange(0, positionAfter(page.txtMsg.value, kSelectionLength));
}

function txtMsgFocus(page) {
    if (page.windowLeft) {
        page.windowLeft = false;
    } else if (page.marker !== 'Down') {
        selectMessageStart(page);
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

// The layout runs elsewhere, so the page goes on answering meanwhile; a
// second Translate before the first is done lays out what the boxes hold then.
async function cmdGoClick(page) {
    const message = page.txtMsg.value;
    const width = page.txtWidth.value;
    const job = {};
    page.job = job;
    showBusy(page, message.length > kBusyLength);
    const result = await page.layout.translate(message, width, kShownLength);
    if (page.job !== job) return;
    showBusy(page, false);
    if (result.badWidth) return warnOfWidth(page, width);
    if (result.tooLong) return warn(page, kTooLong, kTooLongHelp, page.txtMsg);
    await showListing(page, result);
}

// Says that the page is at work, in a status that a screen reader speaks.
function showBusy(page, busy) {
    page.lblBusy.textContent = busy ? kBusy : '';
    page.doc.documentElement.classList.toggle('busy', busy);
}

// Putting a listing into the box and laying the box out take about as long
// each: the focus, which needs the layout, waits for a task of its own.
async function showListing(page, {shown, rest, lines}) {
    page.txtBody.value = shown;
    page.layout.giveBack(page.rest);
    page.rest = rest;
    page.lines = lines;
    page.lblCopied.textContent = '';
    showMore(page);
    page.frmDisplay.hidden = false;
    await new Promise((resolve) => setTimeout(resolve));
    page.txtBody.focus();
    page.txtBody.setSelectionRange(0, 0);
    page.txtBody.scrollTo(0, 0);
}

// Says beside the listing box how much of the listing it holds, where it
// does not hold it all.
function showMore(page) {
    page.lblMore.hidden = page.rest.byteLength === 0;
    if (page.lblMore.hidden) return;
    page.lblMore.textContent =
        `Showing the first ${kCount.format(countLines(page.txtBody.value))} of ${
            kCount.format(page.lines)} lines. Select All and Copy give the whole listing.`;
}

// The listing as the box and the lines beyond it hold it, with CR LF line
// ends, which the box holds as LF.
const wholeListing = (page) =>
    page.txtBody.value.replaceAll('\n', '\r\n') + kUtf16Text.decode(page.rest);

// The selection as the listing has it; the whole box selected is the whole
// listing, the lines not shown too.
function selectedListing(page) {
    const {value, selectionStart: start, selectionEnd: end} = page.txtBody;
    const whole = start === 0 && end === value.length;
    return {
        whole,
        text: whole ? wholeListing(page) : value.slice(start, end).replaceAll('\n', '\r\n')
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
        page.layout.giveBack(page.rest);
        page.rest = new ArrayBuffer(0);
        page.lines = 0;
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

// The whole listing onto the clipboard, and a word of how that went.
async function cmdCopyClick(page) {
    const listing = wholeListing(page);
    const lines = countLines(listing);
    // Emptied first, so that a second press is announced again.
    page.lblCopied.textContent = '';
    try {
        await navigator.clipboard.writeText(listing);
        page.lblCopied.textContent =
            `Copied ${kCount.format(lines)} ${lines === 1 ? 'line' : 'lines'}.`;
    } catch {
        page.lblCopied.textContent = kCopyRefused;
    }
}

// Set as text, never as markup, so that whatever was typed shows as typed.
// The warning takes the focus and keeps it until it is closed; the page
// behind it takes no click.
function warn(page, text, help, returnTo) {
    page.lblBadWidth.textContent = text;
    page.lblBadWidthHelp.textContent = help;
    page.returnTo = returnTo;
    page.msgBadWidth.hidden = false;
    page.cmdOk.focus();
}

function closeWarning(page) {
    page.msgBadWidth.hidden = true;
    page.returnTo.focus();
    if (page.returnTo === page.txtWidth) page.txtWidth.select();
}

// Tab and Shift+Tab stay on OK; Escape, as Enter and Space on OK do, closes.
function msgBadWidthKeyDown(page, event) {
    if (event.key === 'Tab') event.preventDefault();
    if (event.key === 'Escape') closeWarning(page);
}

// A press on the page around the warning moves no focus.
function msgBadWidthMouseDown(page, event) {
    if (event.target !== page.cmdOk) event.preventDefault();
}

// A focus that lands outside the open warning goes back to its button.
function pageFocusIn(page, event) {
    if (!page.msgBadWidth.hidden && !page.msgBadWidth.contains(event.target)) page.cmdOk.focus();
}

function controlsOf(doc) {
    const page = {
        doc,
        layout: null,
        marker: '',
        windowLeft: false,
        rest: new ArrayBuffer(0),
        lines: 0,
        job: null,
        returnTo: null
    };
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
    on('cmdCopy', 'click', cmdCopyClick);
    on('cmdOk', 'click', closeWarning);
    on('msgBadWidth', 'keydown', msgBadWidthKeyDown);
    on('msgBadWidth', 'mousedown', msgBadWidthMouseDown);
    page.doc.addEventListener('focusin', (event) => pageFocusIn(page, event));
}

// Where the core cannot start, no control pretends to work.
function cannotStart(page, error) {
    page.lblFailed.textContent = `Quarnel cannot start in this browser: ${error}`;
    page.lblFailed.hidden = false;
    page.frmQuarnel.hidden = true;
}

// The page works from the moment it shows: the message box has the focus from
// the markup, and a Translate before the core is ready waits for it. The
// prompt is selected whether the focus came before this or comes after.
export function startPage(doc, startLayout) {
    const page = controlsOf(doc);
    page.layout = startLayout((error) => cannotStart(page, error));
    listen(page);
    if (doc.activeElement === page.txtMsg) selectMessageStart(page);
}
