// SPDX-License-Identifier: MIT
// The warning, a modal dialog over the page: it takes the focus when it opens
// and keeps it until it is closed, and the page behind it takes no click.
// Closing it hands the focus back through `back`, to the control it was
// opened for.

const kWarningControls = ['msgBadWidth', 'lblBadWidth', 'lblBadWidthHelp', 'cmdOk'];

// Whatever an engine reports as the key: WebKit gives Shift+Tab the key
// "Unidentified", though its code is still "Tab".
const isTab = (event) => event.key === 'Tab' || event.code === 'Tab';

const warningOpen = (warning) => !warning.msgBadWidth.hidden;

// Set as text, never as markup, so that whatever was typed shows as typed.
export function warn(warning, text, help, back) {
    warning.lblBadWidth.textContent = text;
    warning.lblBadWidthHelp.textContent = help;
    warning.back = back;
    warning.msgBadWidth.hidden = false;
    warning.cmdOk.focus();
}

function closeWarning(warning) {
    warning.msgBadWidth.hidden = true;
    warning.back();
}

// Tab and Shift+Tab stay on OK; Escape, as Enter and Space on OK do, closes.
function msgBadWidthKeyDown(warning, event) {
    if (isTab(event)) event.preventDefault();
    if (event.key === 'Escape') closeWarning(warning);
}

// A press on the page around the warning moves no focus.
function msgBadWidthMouseDown(warning, event) {
    if (event.target !== warning.cmdOk) event.preventDefault();
}

// A focus that lands outside the open warning, which no key of the page's
// gives, goes back to its button.
function warningFocusIn(warning, event) {
    if (warningOpen(warning) && !warning.msgBadWidth.contains(event.target)) {
        warning.cmdOk.focus();
    }
}

export function startWarning(doc) {
    const warning = {back: null};
    for (const id of kWarningControls) warning[id] = doc.getElementById(id);
    const on = (target, type, handler) =>
        target.addEventListener(type, (event) => handler(warning, event));
    on(warning.cmdOk, 'click', closeWarning);
    on(warning.msgBadWidth, 'keydown', msgBadWidthKeyDown);
    on(warning.msgBadWidth, 'mousedown', msgBadWidthMouseDown);
    on(doc, 'focusin', warningFocusIn);
    return warning;
}
