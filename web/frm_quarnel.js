// SPDX-License-Identifier: MIT
// The main form, as the desktop program's main window: the message box's
// focus rule, the width and Translate, which shows the listing in the results
// panel or opens the warning. The layout and the width conversion are the
// core's; this only passes text through.
import {focusListing, kShownLength, linesText, nextTask, showListing, startDisplay} from './frm_display.js';
import {startWarning, warn} from './msg_bad_width.js';

// Gaining focus from the keyboard selects this many code units of the message,
// counting a line break as the two that Translate passes on.
const kSelectionLength = 65000;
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
const kCannotStart =
    'Quarnel cannot start: its core did not load. Reload the page, or try another browser.';
const kFormControls =
    ['frmQuarnel', 'txtMsg', 'txtWidth', 'cmdGo', 'lblBusy', 'lblFailed', 'lblThread'];
const kPrompt = '<Enter message here>';
const kModifiers = ['Shift', 'Control', 'Alt', 'Meta'];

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

function selectMessageStart(form) {
    form.txtMsg.setSelectionRange(0, positionAfter(form.txtMsg.value, kSelectionLength));
}

// Reaching the box, from the keyboard or the page, selects its start; coming
// back to the window, which focuses the box again, leaves the selection as it
// was, as on the desktop.
function txtMsgFocus(form) {
    if (form.boxFocused) return;
    form.boxFocused = true;
    if (form.marker === 'Down') return;
    selectMessageStart(form);
    form.reselect = true;
}

// Leaving the window blurs the box too, or in WebKit only the window: either
// way the box still counts as focused.
function txtMsgBlur(form) {
    form.marker = '';
    form.reselect = false;
    form.boxFocused = !form.doc.hasFocus();
}

function windowBlur(form) {
    if (form.doc.activeElement === form.txtMsg) form.boxFocused = true;
}

// WebKit puts the caret at the start of a box that the keyboard focuses,
// after the focus handlers have run, at times a task or more later, and at
// times again: until the user acts, or the box loses the focus, that is
// undone.
function messageSelectionChange(form) {
    const box = form.txtMsg;
    if (form.reselect && form.doc.activeElement === box && box.selectionEnd === 0) {
        selectMessageStart(form);
    }
}

// A touch gives the box focus only after the release: the press then still
// counts until the focus comes.
function txtMsgPointerUp(form, event) {
    form.tapped = event.pointerType === 'touch';
    if (form.doc.activeElement === form.txtMsg) form.marker = '';
}

// A tap into the untouched prompt selects it whole, as Tab does, so that the
// first letter replaces it: a phone's keyboard has no Select All. The tap has
// put the caret by then.
function txtMsgClick(form) {
    if (form.tapped && form.txtMsg.value === kPrompt) form.txtMsg.select();
}

// The layout runs elsewhere, so the page goes on answering meanwhile; a
// second Translate before the first is done lays out what the boxes hold then.
// A long message says at once that the page is at work, any other once the
// wait is noticed, such as while the core still loads; a press while the
// page waits keeps that as it is, until the listing or the warning comes.
async function cmdGoClick(form) {
    const message = form.txtMsg.value;
    const width = form.txtWidth.value;
    const job = {focus: form.doc.activeElement, movedOn: false};
    const long = message.length > kBusyLength;
    if (!form.waiting) {
        showBusy(form, long);
        form.busyTimer = setTimeout(() => showBusy(form, true), kNoticeableMs);
    } else if (long) {
        showBusy(form, true);
    }
    form.job = job;
    form.waiting = true;
    const result = await form.layout.translate(message, width, kShownLength);
    if (form.job !== job) return;
    form.waiting = false;
    clearTimeout(form.busyTimer);
    showBusy(form, false);
    if (result.badWidth) return warnOfWidth(form, width);
    if (result.tooLong)
        return warn(form.warning, kTooLong, kTooLongHelp, () => form.txtMsg.focus());
    showListing(form.display, result);
    await arrive(form, job, result.lines);
}

// Putting a listing into the box and laying the box out take about as long
// each: the focus, which needs the layout, waits for a task of its own. It
// goes to the listing only if it is still where the Translate left it: a user
// who has moved on, say back into the message to type, keeps it there and is
// told that the listing is ready.
async function arrive(form, job, lines) {
    await nextTask();
    if (form.job !== job) return;
    if (!job.movedOn && form.doc.activeElement === job.focus) {
        focusListing(form.display);
    } else {
        form.lblBusy.textContent =
            `The listing of ${linesText(lines)} is ready in QUARNEL Results.`;
    }
}

// Says that the page is at work, in a status that a screen reader speaks.
// The busy cursor is the body's, not the root's: a change to the root's style
// makes WebKit lay out the whole page afresh, long messages and all.
function showBusy(form, busy) {
    const said = busy ? kBusy : '';
    if (form.lblBusy.textContent !== said) form.lblBusy.textContent = said;
    form.doc.body.classList.toggle('busy', busy);
}

function warnOfWidth(form, text) {
    const shown = text.length > 40 ? `${text.slice(0, 40)}\u2026` : text;
    warn(
        form.warning, `Quarnel cannot use \u201c${shown}\u201d as the text width.`, kBadWidthHelp,
        () => {
            form.txtWidth.focus();
            form.txtWidth.select();
        });
}

function listenToForm(form) {
    const on = (control, type, handler) =>
        form[control].addEventListener(type, (event) => handler(form, event));
    on('txtMsg', 'pointerdown', () => {
        form.marker = 'Down';
    });
    on('txtMsg', 'pointerup', txtMsgPointerUp);
    on('txtMsg', 'pointercancel', () => {
        form.marker = '';
    });
    on('txtMsg', 'click', txtMsgClick);
    on('txtMsg', 'focus', txtMsgFocus);
    on('txtMsg', 'blur', txtMsgBlur);
    form.doc.addEventListener('selectionchange', () => messageSelectionChange(form));
    form.doc.defaultView.addEventListener('blur', () => windowBlur(form));
    on('cmdGo', 'click', cmdGoClick);
    // A press or a key after a Translate is the user moving on, even where the
    // focus stays put: a click back into the box that had it, say.
    // Nor is a selection the user makes undone, though a modifier alone
    // makes none.
    for (const type of ['pointerdown', 'keydown']) {
        form.doc.addEventListener(type, (event) => {
            if (!kModifiers.includes(event.key)) form.reselect = false;
            if (form.job) form.job.movedOn = true;
        }, true);
    }
}

// Where the core cannot start, no control pretends to work. The user reads
// what to do; the reason, for whoever looks into it, goes to the console.
function cannotStart(form, error) {
    console.error(`Quarnel's core did not start: ${error}`);
    form.lblFailed.textContent = kCannotStart;
    form.lblFailed.hidden = false;
    form.frmQuarnel.hidden = true;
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
// `startLayout` starts the layout, which tells the page how it went.
export function startPage(doc, startLayout) {
    const form = {
        doc,
        marker: '',
        boxFocused: false,
        reselect: false,
        tapped: false,
        job: null,
        waiting: false,
        busyTimer: 0
    };
    for (const id of kFormControls) form[id] = doc.getElementById(id);
    form.layout = startLayout({
        failed: (error) => cannotStart(form, error),
        onThread: () => {
            form.lblThread.hidden = false;
        }
    });
    form.display = startDisplay(doc, form.layout);
    form.warning = startWarning(doc);
    listenToForm(form);
    if (doc.activeElement === doc.body) form.txtMsg.focus();
    if (doc.activeElement === form.txtMsg) selectMessageStart(form);
}
