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
// A wait this long, for the core to load or a layout to end, is noticed.
const kNoticeableMs = 300;
const kTooLong = 'Quarnel cannot lay out a message this long in a browser.';
const kTooLongHelp = 'Lay it out in parts, or with the desktop program.';
const kCount = new Intl.NumberFormat('en');
const kCannotStart =
    'Quarnel cannot start: its core did not load. Reload the page, or try another browser.';
const kCopyRefused = 'The browser did not let Quarnel copy. Select All and Copy instead.';
const kCopying = 'Copying the listing\u2026';
// A copy this long is noticed, and said while it lasts.
const kNoticeableCopyMs = 500;
const kControls = [
    'frmQuarnel', 'txtMsg', 'txtWidth', 'cmdGo', 'lblBusy', 'frmDisplay', 'lblMore', 'txtBody',
    'cmdCopy', 'lblCopied', 'msgBadWidth', 'lblBadWidth', 'lblBadWidthHelp', 'cmdOk', 'lblFailed',
    'lblThread'
];
const kUtf8Text = new TextDecoder();
const kPrompt = '<Enter message here>';
const linesText = (count) => `${kCount.format(count)} ${count === 1 ? 'line' : 'lines'}`;
const nextTask = () => new Promise((resolve) => setTimeout(resolve));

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
function txtMsgPointerUp(page, event) {
    page.tapped = event.pointerType === 'touch';
    if (page.doc.activeElement === page.txtMsg) page.marker = '';
}

// A tap into the untouched prompt selects it whole, as Tab does, so that the
// first letter replaces it: a phone's keyboard has no Select All. The tap has
// put the caret by then.
function txtMsgClick(page) {
    if (page.tapped && page.txtMsg.value === kPrompt) page.txtMsg.select();
}

// The layout runs elsewhere, so the page goes on answering meanwhile; a
// second Translate before the first is done lays out what the boxes hold then.
// A long message says at once that the page is at work, any other once the
// wait is noticed, such as while the core still loads.
async function cmdGoClick(page) {
    const message = page.txtMsg.value;
    const width = page.txtWidth.value;
    const job = {focus: page.doc.activeElement, movedOn: false};
    page.job = job;
    clearTimeout(page.busyTimer);
    showBusy(page, message.length > kBusyLength);
    page.busyTimer = setTimeout(() => showBusy(page, true), kNoticeableMs);
    const result = await page.layout.translate(message, width, kShownLength);
    if (page.job !== job) return;
    clearTimeout(page.busyTimer);
    showBusy(page, false);
    if (result.badWidth) return warnOfWidth(page, width);
    if (result.tooLong) return warn(page, kTooLong, kTooLongHelp, page.txtMsg);
    await showListing(page, result, job);
}

// Says that the page is at work, in a status that a screen reader speaks.
function showBusy(page, busy) {
    const said = busy ? kBusy : '';
    if (page.lblBusy.textContent !== said) page.lblBusy.textContent = said;
    page.doc.documentElement.classList.toggle('busy', busy);
}

// Putting a listing into the box and laying the box out take about as long
// each: the focus, which needs the layout, waits for a task of its own. It
// goes to the listing only if it is still where the Translate left it: a user
// who has moved on, say back into the message to type, keeps it there and is
// told that the listing is ready.
async function showListing(page, {shown, rest, lines}, job) {
    page.txtBody.value = shown;
    page.layout.giveBack(page.rest);
    page.rest = rest;
    page.hiddenLines = lines - countLines(shown);
    page.lblCopied.textContent = '';
    showMore(page);
    page.frmDisplay.hidden = false;
    page.txtBody.setSelectionRange(0, 0);
    page.txtBody.scrollTo(0, 0);
    await nextTask();
    if (page.job !== job) return;
    if (!job.movedOn && page.doc.activeElement === job.focus) {
        page.txtBody.focus();
    } else {
        page.lblBusy.textContent =
            `The listing of ${linesText(lines)} is ready in QUARNEL Results.`;
    }
}

// Says beside the listing box how much of the listing it holds, where it
// does not hold it all.
function showMore(page) {
    page.lblMore.hidden = page.rest.byteLength === 0;
    if (page.lblMore.hidden) return;
    const shown = countLines(page.txtBody.value);
    page.lblMore.textContent = `Showing the first ${kCount.format(shown)} of ${
        kCount.format(
            shown + page.hiddenLines)} lines. Select All and Copy give the whole listing.`;
}

// The lines not shown follow the box's text only while the end of the box is
// as the listing left it: an edit that reaches it drops them, so that what
// the user typed or deleted there is never followed by lines they did not see.
function dropHidden(page) {
    if (page.rest.byteLength === 0) return;
    page.layout.giveBack(page.rest);
    page.rest = new ArrayBuffer(0);
    page.hiddenLines = 0;
}

const reachesEnd = (box) => box.selectionEnd === box.value.length;

// A deletion forward from the very end deletes nothing.
function txtBodyBeforeInput(page, event) {
    const box = page.txtBody;
    const nothing = box.selectionStart === box.selectionEnd && event.inputType.endsWith('Forward');
    if (reachesEnd(box) && !(nothing && event.inputType.startsWith('delete'))) dropHidden(page);
}

// Whatever the edit, the box's text and the lines after it stay apart.
function txtBodyInput(page) {
    if (!page.txtBody.value.endsWith('\n')) dropHidden(page);
    showMore(page);
}

// The listing as the box and the lines beyond it hold it, with CR LF line
// ends, which the box holds as LF.
const wholeListing = (page) =>
    page.txtBody.value.replaceAll('\n', '\r\n') + kUtf8Text.decode(page.rest);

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
    event.clipboardData.setData('text/plain', selectedListing(page).text);
    event.preventDefault();
    if (reachesEnd(page.txtBody)) dropHidden(page);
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

// The whole listing onto the clipboard, and a word of how that went. The
// listing's text is made in one task and handed to the clipboard in the next,
// so that neither holds the page long; a copy that is noticed says meanwhile
// that the page is at work. The status is emptied first and filled in a later
// task, so that a screen reader hears the same words again for a second
// press: emptied and filled in one task, the status has not changed. Orca
// also passes over the very words it was last given by a live region, so
// every other press ends them in a no-break space, which it does not speak.
async function cmdCopyClick(page) {
    const lines = countLines(page.txtBody.value) + page.hiddenLines;
    page.lblCopied.textContent = '';
    const slow = setTimeout(() => showCopying(page, true), kNoticeableCopyMs);
    const taken = await toClipboard(wholeListing(page));
    clearTimeout(slow);
    showCopying(page, false);
    await nextTask();
    const said = taken ? `Copied ${linesText(lines)}.` : kCopyRefused;
    page.lblCopied.textContent = page.copies++ % 2 ? `${said}\u00a0` : said;
}

// Whether the browser took `text` onto the clipboard, a task after it was made.
async function toClipboard(text) {
    await nextTask();
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch {
        return false;
    }
}

function showCopying(page, copying) {
    page.lblCopied.textContent = copying ? kCopying : '';
    page.doc.documentElement.classList.toggle('copying', copying);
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
        tapped: false,
        rest: new ArrayBuffer(0),
        hiddenLines: 0,
        copies: 0,
        job: null,
        busyTimer: 0,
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
    on('txtMsg', 'click', txtMsgClick);
    on('txtMsg', 'focus', txtMsgFocus);
    on('txtMsg', 'blur', txtMsgBlur);
    on('cmdGo', 'click', cmdGoClick);
    on('txtBody', 'copy', txtBodyCopy);
    on('txtBody', 'cut', txtBodyCut);
    on('txtBody', 'beforeinput', txtBodyBeforeInput);
    on('txtBody', 'input', txtBodyInput);
    on('txtBody', 'dragstart', txtBodyDragStart);
    on('cmdCopy', 'click', cmdCopyClick);
    on('cmdOk', 'click', closeWarning);
    on('msgBadWidth', 'keydown', msgBadWidthKeyDown);
    on('msgBadWidth', 'mousedown', msgBadWidthMouseDown);
    page.doc.addEventListener('focusin', (event) => pageFocusIn(page, event));
    // A press or a key after a Translate is the user moving on, even where the
    // focus stays put: a click back into the box that had it, say.
    for (const type of ['pointerdown', 'keydown']) {
        page.doc.addEventListener(type, () => {
            if (page.job) page.job.movedOn = true;
        }, true);
    }
}

// Where the core cannot start, no control pretends to work. The user reads
// what to do; the reason, for whoever looks into it, goes to the console.
function cannotStart(page, error) {
    console.error(`Quarnel's core did not start: ${error}`);
    page.lblFailed.textContent = kCannotStart;
    page.lblFailed.hidden = false;
    page.frmQuarnel.hidden = true;
}

// A newer build of the site is ready, in a status that a screen reader
// speaks; this page goes on as it is.
export function showNewBuild(doc) {
    doc.getElementById('lblNewBuild').textContent =
        'A new version of Quarnel is ready: reload the page to use it.';
}

// The page works from the moment it shows: the message box has the focus, and
// a Translate before the core is ready waits for it. The focus comes from
// here rather than from the markup's autofocus, which waits for the first
// frame and lets keys pressed before it go nowhere; a user who has clicked
// into the page before this runs keeps the focus where they put it.
export function startPage(doc, startLayout) {
    const page = controlsOf(doc);
    page.layout = startLayout({
        failed: (error) => cannotStart(page, error),
        onThread: () => {
            page.lblThread.hidden = false;
        }
    });
    listen(page);
    if (doc.activeElement === doc.body) page.txtMsg.focus();
    if (doc.activeElement === page.txtMsg) selectMessageStart(page);
}
