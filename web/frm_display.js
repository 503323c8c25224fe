// SPDX-License-Identifier: MIT
// The results panel, QUARNEL Results: the listing box, which holds the
// listing's leading lines, the lines beyond it, kept for copying, and the Copy
// button. Copying, by the button or from the box, gives the listing with the
// CR LF line ends that the box holds as LF.

// The listing box holds whole leading lines up to this many code units, some
// 450 lines: putting them into the box takes Chromium about 8 ms, and laying
// the box out about as long again. The rest of the listing is kept beside the
// box, for copying.
export const kShownLength = 20000;
const kCopyRefused = 'The browser did not let Quarnel copy. Select All and Copy instead.';
const kCopying = 'Copying the listing\u2026';
// A copy this long is noticed, and said while it lasts.
const kNoticeableCopyMs = 500;
const kDisplayControls = ['frmDisplay', 'lblMore', 'txtBody', 'cmdCopy', 'lblCopied'];
const kCount = new Intl.NumberFormat('en');
const kUtf8Text = new TextDecoder();

export const linesText = (count) => `${kCount.format(count)} ${count === 1 ? 'line' : 'lines'}`;
export const nextTask = () => new Promise((resolve) => setTimeout(resolve));

// A last line without a line break after it is a line too.
function countLines(text) {
    let lines = text.length > 0 && !text.endsWith('\n') ? 1 : 0;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++lines;
    return lines;
}

// Puts a listing into the panel, which shows from then on. The caret goes to
// the listing's start: at once in a box that has the focus, where a new text
// would leave it at the end, else when the box next gets the focus from the
// page or the keyboard (set while the box lacks the focus, a selection takes
// the focus in older WebKit).
export function showListing(display, {shown, rest, lines}) {
    display.txtBody.value = shown;
    display.layout.giveBack(display.rest);
    display.rest = rest;
    display.hiddenLines = lines - countLines(shown);
    display.caretToStart = display.doc.activeElement !== display.txtBody;
    if (!display.caretToStart) display.txtBody.setSelectionRange(0, 0);
    display.lblCopied.textContent = '';
    showMore(display);
    display.frmDisplay.hidden = false;
    display.txtBody.scrollTo(0, 0);
}

export function focusListing(display) {
    display.txtBody.focus();
}

function txtBodyFocus(display) {
    if (!display.caretToStart) return;
    display.caretToStart = false;
    display.txtBody.setSelectionRange(0, 0);
}

// Says beside the listing box how much of the listing it holds, where it
// does not hold it all.
function showMore(display) {
    display.lblMore.hidden = display.rest.byteLength === 0;
    if (display.lblMore.hidden) return;
    const shown = countLines(display.txtBody.value);
    display.lblMore.textContent = `Showing the first ${kCount.format(shown)} of ${
        kCount.format(
            shown + display.hiddenLines)} lines. Select All and Copy give the whole listing.`;
}

// The lines not shown follow the box's text only while the end of the box is
// as the listing left it: an edit that reaches it drops them, so that what
// the user typed or deleted there is never followed by lines they did not see.
function dropHidden(display) {
    if (display.rest.byteLength === 0) return;
    display.layout.giveBack(display.rest);
    display.rest = new ArrayBuffer(0);
    display.hiddenLines = 0;
}

const reachesEnd = (box) => box.selectionEnd === box.value.length;

// A deletion forward from the very end deletes nothing.
function txtBodyBeforeInput(display, event) {
    const box = display.txtBody;
    const nothing = box.selectionStart === box.selectionEnd && event.inputType.endsWith('Forward');
    if (reachesEnd(box) && !(nothing && event.inputType.startsWith('delete'))) dropHidden(display);
}

// Whatever the edit, the box's text and the lines after it stay apart.
function txtBodyInput(display) {
    if (!display.txtBody.value.endsWith('\n')) dropHidden(display);
    showMore(display);
}

// Text of the box as copying gives it: each line break as CR LF, which the
// box holds as LF, and a no-break space typed into it as a space, as the
// desktop program copies it and as WebKit would have it anyway.
const copiedText = (text) => text.replaceAll('\n', '\r\n').replaceAll('\u00a0', ' ');

// The listing as the box and the lines beyond it hold it.
const wholeListing = (display) =>
    copiedText(display.txtBody.value) + kUtf8Text.decode(display.rest);

// The selection as the listing has it; the whole box selected is the whole
// listing, the lines not shown too.
function selectedListing(display) {
    const {value, selectionStart: start, selectionEnd: end} = display.txtBody;
    return start === 0 && end === value.length ? wholeListing(display) :
                                                 copiedText(value.slice(start, end));
}

function txtBodyCopy(display, event) {
    if (display.txtBody.selectionStart === display.txtBody.selectionEnd) return;
    event.clipboardData.setData('text/plain', selectedListing(display));
    event.preventDefault();
}

function txtBodyCut(display, event) {
    if (display.txtBody.selectionStart === display.txtBody.selectionEnd) return;
    event.clipboardData.setData('text/plain', selectedListing(display));
    event.preventDefault();
    if (reachesEnd(display.txtBody)) dropHidden(display);
    display.doc.execCommand('delete');
}

function txtBodyDragStart(display, event) {
    event.dataTransfer.setData('text/plain', selectedListing(display));
}

// The whole listing onto the clipboard, and a word of how that went. The
// listing's text is made in one task and handed to the clipboard in the next,
// so that neither holds the page long; a copy that is noticed says meanwhile
// that the page is at work. The status is emptied first and filled in a later
// task, so that a screen reader hears the same words again for a second
// press: emptied and filled in one task, the status has not changed. Orca
// also passes over the very words it was last given by a live region, so
// every other press ends them in a no-break space, which it does not speak.
async function cmdCopyClick(display) {
    const lines = countLines(display.txtBody.value) + display.hiddenLines;
    display.lblCopied.textContent = '';
    const slow = setTimeout(() => showCopying(display, true), kNoticeableCopyMs);
    const taken = await toClipboard(wholeListing(display));
    clearTimeout(slow);
    showCopying(display, false);
    await nextTask();
    const said = taken ? `Copied ${linesText(lines)}.` : kCopyRefused;
    display.lblCopied.textContent = display.copies++ % 2 ? `${said}\u00a0` : said;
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

// The busy cursor is the body's, not the root's: a change to the root's style
// makes WebKit lay out the whole page afresh, long messages and all.
function showCopying(display, copying) {
    display.lblCopied.textContent = copying ? kCopying : '';
    display.doc.body.classList.toggle('copying', copying);
}

// `layout` takes back each listing's lines beyond the box once the panel is
// done with them.
export function startDisplay(doc, layout) {
    const display =
        {doc, layout, rest: new ArrayBuffer(0), hiddenLines: 0, caretToStart: false, copies: 0};
    for (const id of kDisplayControls) display[id] = doc.getElementById(id);
    const on = (control, type, handler) =>
        display[control].addEventListener(type, (event) => handler(display, event));
    on('txtBody', 'pointerdown', () => {
        display.caretToStart = false;
    });
    on('txtBody', 'focus', txtBodyFocus);
    on('txtBody', 'copy', txtBodyCopy);
    on('txtBody', 'cut', txtBodyCut);
    on('txtBody', 'beforeinput', txtBodyBeforeInput);
    on('txtBody', 'input', txtBodyInput);
    on('txtBody', 'dragstart', txtBodyDragStart);
    on('cmdCopy', 'click', cmdCopyClick);
    return display;
}
