// SPDX-License-Identifier: MIT
// Sessions no one wrote by hand, in a real browser (QUARNEL_BROWSER, as for
// the page's other tests). fast-check makes sequences of what a user does on
// the page: typing, pasting short and long texts, Tab and Shift+Tab, clicks
// into the message, Translate by a click, Space and Enter, the width made
// good or bad, the warning closed by OK, Enter or Escape, Select All, Copy,
// Cut and edits in the listing, the Copy button and a reload; and between
// them, the layout finishing. The page's layout answers are held (hold.js)
// until the session lets them through, so that the order of the user's
// steps and the listing's arrival is one the session chose, whatever the
// machine's speed, and every order is tried. After every step the page must
// show what the model below says: the message exactly as typed and pasted,
// the focus where the rules put it, the listing of the message and width of
// the newest Translate, the warning for a bad width with the results as they
// were, the clipboard as copying left it, no busy note once the layout is
// done, and every control drawn and enabled. A failure prints the seed and
// the shortest sequence that shows it. QUARNEL_WEB_SESSIONS sets how many
// sessions (25 unless set), QUARNEL_SEED the seed (fixed unless set).
import fc from 'fast-check';
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, it} from 'node:test';

import {launchBrowser} from './browsers.mjs';
import {allowClipboard, heldSite, nativeListing, nativeWidth, paste, readClipboard, releaseLayout, withKeys} from './helpers.mjs';
import {serve} from './serve.mjs';

const kEngine = process.env.QUARNEL_BROWSER ?? 'chromium';
const kSessions = Number(process.env.QUARNEL_WEB_SESSIONS ?? 25);
const kSeed = Number(process.env.QUARNEL_SEED ?? 20270103);
const kPrompt = '<Enter message here>';
const kBusy = 'Laying out the message\u2026';
// What the page's core and listing box hold to: the box takes the whole
// leading lines of up to this many code units, and a long message says at
// once that the page is at work.
const kShownLength = 20000;
const kBusyLength = 200000;
const kOrder = ['txtMsg', 'txtWidth', 'cmdGo', 'txtBody', 'cmdCopy'];
// WebKitGTK, after a click on a button, with more of the page after it, takes
// Tab and Shift+Tab out of the page: with real keys too, on any page.
const kTabLeavesAfterAClick = ['webkit', 'wpe'].includes(kEngine);
// WebKit puts the caret at the start of a text box that Tab or Shift+Tab
// reaches, as Safari does in every text box; Chromium and Firefox leave the
// box's selection as it was. The page keeps that for the listing.
const kKeyboardFocusToStart = ['webkit', 'wpe'].includes(kEngine);
// WebKitGTK's paste drops one of two or more line breaks that end a text
// pasted at the caret at the very end of a box that does not end in a line
// break itself, in any text box on any page (over a selection, in the middle
// of the text, or after a line break, it keeps them all). Inserting the text from the
// page instead would keep them, but WebKit's insertText takes time that grows with the square of
// the text's length: 40,000 characters take it 20 s.
const kPasteDropsAnEndingBreak = kEngine === 'webkit';
// Chromium's text box lays out characters beyond U+FFFF in a time that grows
// with the square of their number, in any text box on any page: 40,000 take
// it 4 s, 80,000 17 s, and 200,000 end its renderer. Its long texts have none.
const kLongTextsBeyondFFFF = kEngine !== 'chromium';

// ---- The model: what the user must see after each step.

// A text box's value and its selection, a line break being one position.
class Box {
    constructor(text, start = 0, end = start) {
        Object.assign(this, {text, start, end});
    }
    get selected() {
        return this.text.slice(this.start, this.end);
    }
    type(typed) {
        this.text = this.text.slice(0, this.start) + typed + this.text.slice(this.end);
        this.start = this.end = this.start + typed.length;
    }
    selectAll() {
        this.start = 0;
        this.end = this.text.length;
    }
}

// Where 65,000 code units of the message end, counting each line break as
// the two that Translate passes on: what the keyboard's focus selects.
function positionAfter(text, length) {
    let start = 0;
    for (;;) {
        const end = text.indexOf('\n', start);
        const line = (end < 0 ? text.length : end) - start;
        if (end < 0 || length <= line) return start + Math.min(length, line);
        length -= line;
        if (length < 2) return end;
        length -= 2;
        start = end + 1;
    }
}

// A last line without a line break after it is a line too.
// What copying gives of the listing box's text: CR LF for each line break,
// and a space for a no-break space.
const copied = (text) => text.replaceAll('\n', '\r\n').replaceAll('\u00a0', ' ');
const countLines = (text) =>
    (text.match(/\n/g) ?? []).length + (text.length > 0 && !text.endsWith('\n') ? 1 : 0);
const linesText = (n) => `${n.toLocaleString('en')} ${n === 1 ? 'line' : 'lines'}`;

class Model {
    constructor(clipboard = null) {
        this.message = new Box(kPrompt, 0, kPrompt.length);
        this.width = new Box('640', 3);
        this.focus = 'txtMsg';
        // The listing: its box, and the lines beyond it, with CR LF.
        this.listing = null;
        // The newest Translate not yet laid out: what it was pressed for,
        // where the focus was, and whether the user has moved on since.
        this.pending = null;
        this.warning = null;
        this.status = '';
        this.clipboard = clipboard;
        // Whether Tab goes round the page from here (kTabLeavesAfterAClick).
        this.tabGoesRound = true;
    }
    get box() {
        return {txtMsg: this.message, txtWidth: this.width, txtBody: this.listing?.box}[this.focus];
    }
    // Every key but a modifier, and every press of the pointer, is the user
    // moving on.
    act() {
        if (this.pending) this.pending.movedOn = true;
    }
    focusOn(control) {
        this.focus = control;
        this.tabGoesRound = true;
        if (control === 'txtMsg') {
            this.message.start = 0;
            this.message.end = positionAfter(this.message.text, 65000);
        }
        if (control === 'txtWidth') this.width.selectAll();
        if (control === 'txtBody' && (this.listing.caretToStart || kKeyboardFocusToStart)) {
            this.listing.box.start = this.listing.box.end = 0;
        }
        if (control === 'txtBody') this.listing.caretToStart = false;
    }
    // The controls that Tab goes round, in order.
    get order() {
        return kOrder.slice(0, this.listing ? 5 : 3);
    }
    translate() {
        const {text} = this.message;
        this.pending = {message: text, width: this.width.text, focus: this.focus, movedOn: false};
        this.status = text.length > kBusyLength ? kBusy : '';
    }
    // The layout of the newest Translate arrives.
    arrive() {
        const {message, width: widthText, focus, movedOn} = this.pending;
        this.pending = null;
        this.status = '';
        const width = nativeWidth(widthText);
        if (width === null) {
            const shown = widthText.length > 40 ? `${widthText.slice(0, 40)}\u2026` : widthText;
            this.warning = `Quarnel cannot use \u201c${shown}\u201d as the text width.`;
            this.warnedFrom = this.focus;
            this.focus = 'cmdOk';
            return;
        }
        const listing = nativeListing(message, width);
        let shown = Math.min(listing.length, kShownLength);
        if (shown < listing.length) shown = listing.lastIndexOf('\n', shown - 1) + 1;
        const lines = countLines(listing.replaceAll('\r\n', '\n'));
        this.listing = {
            box: new Box(listing.slice(0, shown).replaceAll('\r\n', '\n')),
            rest: listing.slice(shown),
            caretToStart: this.focus !== 'txtBody',
        };
        if (!movedOn && this.focus === focus) {
            this.focusOn('txtBody');
        } else {
            this.status = `The listing of ${linesText(lines)} is ready in QUARNEL Results.`;
        }
    }
    closeWarning() {
        this.warning = null;
        this.focusOn('txtWidth');
    }
    // The listing as copying gives it: the box's part with CR LF, and the
    // whole of it, the lines beyond the box too, where the box is selected
    // whole.
    copied() {
        const {box, rest} = this.listing;
        return box.start === 0 && box.end === box.text.length ? copied(box.text) + rest :
                                                                copied(box.selected);
    }
    // An edit that reaches the end of the box drops the lines beyond it.
    editListing(edit, forwardDelete = false) {
        const {box} = this.listing;
        const reachesEnd = box.end === box.text.length;
        if (reachesEnd && !(forwardDelete && box.start === box.end)) this.listing.rest = '';
        edit(box);
        if (!box.text.endsWith('\n')) this.listing.rest = '';
    }
}

// ---- The system: the page, driven as a user drives it, and read back.

// FNV-1a over the code units, to compare long texts without moving them.
function hash(text) {
    let h = 0x811c9dc5;
    for (let i = 0; i < text.length; ++i) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
    return h;
}

// What the page shows, in one trip, long texts as their hash (the same as
// `hash` above: a page's policy lets it run no code it is sent as text).
const readPage = (page) => page.evaluate(async () => {
    const hashOf = (text) => {
        let h = 0x811c9dc5;
        for (let i = 0; i < text.length; ++i)
            h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
        return h;
    };
    await new Promise(requestAnimationFrame);
    const $ = (id) => document.getElementById(id);
    const drawn = (element) => element.getClientRects().length > 0;
    const box = (id) => ({
        length: $(id).value.length,
        hash: hashOf($(id).value),
        text: $(id).value.length <= 25000 ? $(id).value : null,
        start: $(id).selectionStart,
        end: $(id).selectionEnd
    });
    return {
        focus: document.activeElement?.id || 'body',
        message: box('txtMsg'),
        width: box('txtWidth'),
        panel: drawn($('frmDisplay')),
        body: drawn($('frmDisplay')) ? box('txtBody') : null,
        warning: drawn($('msgBadWidth')) ? $('lblBadWidth').textContent : null,
        busy: document.body.classList.contains('busy'),
        status: $('lblBusy').textContent,
        controls: ['txtMsg', 'txtWidth', 'cmdGo'].filter((id) => !drawn($(id)) || $(id).disabled),
    };
});

const short = (text) => text.length > 60 ?
    `${JSON.stringify(text.slice(0, 40))}…(${text.length} in all)` :
    JSON.stringify(text);

// Where the page differs from the model, if it does.
function differences(m, shown) {
    const found = [];
    const box = (name, got, want, focused) => {
        if (got.length !== want.text.length || got.hash !== hash(want.text)) {
            found.push(
                `${name} holds ${short(got.text ?? '')} (${got.length}), not ${short(want.text)}`);
        } else if (focused && (got.start !== want.start || got.end !== want.end)) {
            found.push(
                `${name} has ${got.start}..${got.end} selected, not ${want.start}..${want.end}`);
        }
    };
    box('the message', shown.message, m.message, m.focus === 'txtMsg');
    box('the width', shown.width, m.width, m.focus === 'txtWidth');
    if (shown.focus !== m.focus) found.push(`the focus is on ${shown.focus}, not ${m.focus}`);
    if (shown.panel !== !!m.listing)
        found.push(m.listing ? 'no listing is shown' : 'a listing is shown');
    if (shown.body && m.listing)
        box('the listing', shown.body, m.listing.box, m.focus === 'txtBody');
    if (shown.warning !== m.warning) found.push(`the warning is ${JSON.stringify(shown.warning)}`);
    if (!m.pending && (shown.busy || shown.status !== m.status)) {
        found.push(
            `the page says ${JSON.stringify(shown.status)}${shown.busy ? ', busy' : ''}, ` +
            `not ${JSON.stringify(m.status)}`);
    }
    if (shown.controls.length) found.push(`${shown.controls.join(', ')} not drawn or not enabled`);
    return found;
}

// The page, checked against the model until it agrees, for a moment at most:
// a browser moves a selection or the focus a task or two after the key.
async function check(m, page) {
    let found;
    for (let tries = 0; tries < 20; ++tries) {
        found = differences(m, await readPage(page));
        if (found.length === 0) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(found.join('; '));
}

async function checkClipboard(m, page) {
    if (m.clipboard === null) return;
    const text = await readClipboard(page);
    if (text.length === m.clipboard.length && hash(text) === hash(m.clipboard)) return;
    let at = 0;
    while (at < text.length && text[at] === m.clipboard[at]) ++at;
    assert.fail(
        `the clipboard holds ${short(text)}, not ${short(m.clipboard)}: from ${at} on, ` +
        `${JSON.stringify(text.slice(at, at + 20))}, not ${
            JSON.stringify(m.clipboard.slice(at, at + 20))}`);
}

// Where a control is on the screen, once the user has scrolled it into view.
async function inView(page, id) {
    await page.$eval(`#${id}`, (control) => control.scrollIntoView({block: 'nearest'}));
    return (await page.$(`#${id}`)).boundingBox();
}

const centre = async (page, id) => {
    const {x, y, width, height} = await inView(page, id);
    return [x + width / 2, y + height / 2];
};

// ---- What a user does.

// Each command applies itself to the model, does the same on the page, and
// checks the page.
class Step {
    check(m) {
        return this.possible(m);
    }
    async run(m, page) {
        if (process.env.QUARNEL_SESSION_TRACE) console.log(`  ${this}`);
        await this.act(page, m);
        this.apply(m);
        await check(m, page);
    }
}

class TypeText extends Step {
    constructor(text) {
        super();
        this.text = text;
    }
    possible(m) {
        return !!m.box;
    }
    apply(m) {
        m.act();
        if (m.focus === 'txtBody')
            m.editListing((box) => box.type(this.text));
        else
            m.box.type(this.text);
    }
    act(page) {
        return page.keyboard.type(this.text);
    }
    toString() {
        return `type ${JSON.stringify(this.text)}`;
    }
}

class Paste extends Step {
    constructor(text) {
        super();
        this.text = text;
    }
    possible(m) {
        return m.focus === 'txtMsg' || (m.focus === 'txtBody' && !kEngine.startsWith('wpe'));
    }
    apply(m) {
        m.act();
        m.clipboard = this.text;
        const into = (box) => {
            const dropped = kPasteDropsAnEndingBreak && box.start === box.text.length &&
                !box.text.endsWith('\n') && this.text.endsWith('\n\n');
            box.type(dropped ? this.text.slice(0, -1) : this.text);
        };
        if (m.focus === 'txtBody')
            m.editListing(into);
        else
            into(m.box);
    }
    act(page) {
        return paste(page, this.text);
    }
    toString() {
        return `paste ${short(this.text)}`;
    }
}

// The keys that do more than type: Enter, Space, Escape, Tab, Shift+Tab,
// Select All, Copy and Cut.
class Press extends Step {
    constructor(key) {
        super();
        this.key = key;
    }
    possible(m) {
        const onButton = ['cmdGo', 'cmdCopy', 'cmdOk'].includes(m.focus);
        const at = m.order.indexOf(m.focus);
        switch (this.key) {
            case 'Space':
                return onButton;
            case 'Tab':
                return m.focus === 'cmdOk' ||
                    (m.tabGoesRound && at >= 0 && at < m.order.length - 1);
            case 'Shift+Tab':
                return m.focus === 'cmdOk' || (m.tabGoesRound && at > 0);
            case 'Ctrl+A':
                return !!m.box;
            case 'Ctrl+C':
            case 'Ctrl+X':
                return m.focus === 'txtBody';
            default:
                return true;
        }
    }
    apply(m) {
        m.act();
        const {focus, box} = m;
        const press = {
            cmdGo: () => m.translate(),
            cmdCopy: () => copyAll(m),
            cmdOk: () => m.closeWarning()
        };
        switch (this.key) {
            case 'Enter':
                if (focus === 'txtMsg') box.type('\n');
                if (focus === 'txtBody') m.editListing((b) => b.type('\n'));
                press[focus]?.();
                break;
            case 'Space':
                press[focus]();
                break;
            case 'Escape':
                if (focus === 'cmdOk') m.closeWarning();
                break;
            case 'Tab':
            case 'Shift+Tab':
                if (focus !== 'cmdOk') {
                    m.focusOn(m.order[m.order.indexOf(focus) + (this.key === 'Tab' ? 1 : -1)]);
                }
                break;
            case 'Ctrl+A':
                box.selectAll();
                break;
            case 'Ctrl+C':
                if (box.selected) m.clipboard = m.copied();
                break;
            case 'Ctrl+X':
                if (box.selected) {
                    m.clipboard = m.copied();
                    m.editListing((b) => b.type(''));
                }
                break;
        }
    }
    act(page) {
        switch (this.key) {
            case 'Shift+Tab':
                return withKeys(page, ['Shift'], 'Tab');
            case 'Ctrl+A':
                return withKeys(page, ['Control'], 'KeyA');
            case 'Ctrl+C':
                return withKeys(page, ['Control'], 'KeyC');
            case 'Ctrl+X':
                return withKeys(page, ['Control'], 'KeyX');
            case 'Space':
                return page.keyboard.press(' ');
            default:
                return page.keyboard.press(this.key);
        }
    }
    async run(m, page) {
        await super.run(m, page);
        if (['Ctrl+C', 'Ctrl+X'].includes(this.key)) await checkClipboard(m, page);
    }
    toString() {
        return this.key;
    }
}

// The Copy button puts the whole listing on the clipboard, and says so.
function copyAll(m) {
    const {box, rest} = m.listing;
    m.clipboard = copied(box.text) + rest;
    m.copiedLines = countLines(box.text) + countLines(rest.replaceAll('\r\n', '\n'));
}

// A click somewhere into the message leaves the caret where it fell and
// selects nothing; where it fell the page tells.
class ClickMessage extends Step {
    constructor(x, y) {
        super();
        Object.assign(this, {x, y});
    }
    possible(m) {
        return !m.warning;
    }
    async act(page) {
        // Clear of the box's scroll bar and of the grip in its corner, which
        // resizes it (WebKitGTK's reaches 20 px in) and leaves the caret be.
        const {x, y, width, height} = await inView(page, 'txtMsg');
        await page.mouse.click(x + 4 + this.x * (width - 40), y + 4 + this.y * (height - 8));
        this.caret = await page.$eval('#txtMsg', (box) => box.selectionEnd);
    }
    apply(m) {
        m.act();
        m.focus = 'txtMsg';
        m.tabGoesRound = true;
        m.message.start = m.message.end = this.caret;
    }
    toString() {
        return `click into the message at ${Math.round(this.x * 100)}%, ${
            Math.round(this.y * 100)}%`;
    }
}

// A click into the width, Select All, and a new width typed.
class EnterWidth extends Step {
    constructor(text) {
        super();
        this.text = text;
    }
    possible(m) {
        return !m.warning;
    }
    async act(page) {
        await page.mouse.click(...(await centre(page, 'txtWidth')));
        await withKeys(page, ['Control'], 'KeyA');
        await page.keyboard.press('Delete');
        await page.keyboard.type(this.text);
    }
    apply(m) {
        m.act();
        m.focus = 'txtWidth';
        m.tabGoesRound = true;
        m.width = new Box(this.text, this.text.length);
    }
    toString() {
        return `enter the width ${JSON.stringify(this.text)}`;
    }
}

class ClickButton extends Step {
    constructor(id) {
        super();
        this.id = id;
    }
    possible(m) {
        return this.id === 'cmdOk' ? !!m.warning :
                                     !m.warning && (this.id === 'cmdGo' || !!m.listing);
    }
    async act(page) {
        await page.mouse.click(...(await centre(page, this.id)));
    }
    apply(m) {
        m.act();
        m.focus = this.id;
        m.tabGoesRound = !kTabLeavesAfterAClick;
        if (this.id === 'cmdGo') m.translate();
        if (this.id === 'cmdCopy') copyAll(m);
        if (this.id === 'cmdOk') m.closeWarning();
    }
    async run(m, page) {
        await super.run(m, page);
        if (this.id !== 'cmdCopy') return;
        await page.waitForFunction(
            () => document.getElementById('lblCopied').textContent.trim() !== '' &&
                !document.getElementById('lblCopied').textContent.includes('\u2026'));
        assert.equal(
            (await page.$eval('#lblCopied', (said) => said.textContent)).trim(),
            `Copied ${linesText(m.copiedLines)}.`);
        await checkClipboard(m, page);
    }
    toString() {
        return {cmdGo: 'click Translate', cmdCopy: 'click Copy', cmdOk: 'click OK'}[this.id];
    }
}

// The layout finishes, and the page takes in what it made.
class Finish extends Step {
    possible(m) {
        return !!m.pending;
    }
    act(page) {
        return releaseLayout(page);
    }
    apply(m) {
        m.arrive();
    }
    toString() {
        return 'the layout finishes';
    }
}

class Reload extends Step {
    possible() {
        return true;
    }
    async act(page) {
        await page.reload();
        await page.waitForFunction(() => document.activeElement?.id === 'txtMsg');
    }
    apply(m) {
        Object.assign(m, new Model(m.clipboard));
    }
    toString() {
        return 'reload the page';
    }
}

// ---- Generators.

const typed = fc.stringMatching(/^[A-Za-z0-9 ]{1,10}$/);
// What typing cannot give: tabs, line breaks, a no-break space, an accented
// letter, a character beyond U+FFFF; now and then a long text. (Pasting
// nothing over a selection deletes it in one browser and not in another.)
const pastedBmpUnit =
    fc.constantFrom('L', 'D', 'R', 'A', 'W', '7', ' ', '\t', '\n', '\u00a0', '\u00e9');
const pastedUnit = fc.oneof(
    {weight: 11, arbitrary: pastedBmpUnit}, {weight: 1, arbitrary: fc.constant('\u{1F600}')});
const pasted = fc.oneof(
    {
        weight: 30,
        arbitrary:
            fc.array(pastedUnit, {minLength: 1, maxLength: 40}).map((units) => units.join(''))
    },
    {
        weight: 1,
        arbitrary: fc.tuple(
                         fc.array(
                             kLongTextsBeyondFFFF ? pastedUnit : pastedBmpUnit,
                             {minLength: 1, maxLength: 20}),
                         fc.integer({min: 10000, max: 1000000}))
                       .map(
                           ([units, length]) =>
                               units.join('').repeat(Math.ceil(length / units.join('').length)))
    });
const widths = fc.oneof(
    fc.constantFrom('abc', '', '2147483648', ' 100.5 '),
    fc.integer({min: -20, max: 700}).map(String));

const commands = [
    typed.map((text) => new TypeText(text)),
    pasted.map((text) => new Paste(text)),
    fc.constantFrom('Enter', 'Space', 'Escape', 'Tab', 'Shift+Tab', 'Ctrl+A', 'Ctrl+C', 'Ctrl+X')
        .map((key) => new Press(key)),
    fc.tuple(fc.integer({min: 0, max: 100}), fc.integer({min: 0, max: 100}))
        .map(([x, y]) => new ClickMessage(x / 100, y / 100)),
    widths.map((text) => new EnterWidth(text)),
    fc.constantFrom('cmdGo', 'cmdGo', 'cmdCopy', 'cmdOk').map((id) => new ClickButton(id)),
    fc.constant(new Finish()),
    fc.constant(new Finish()),
    fc.constant(new Reload()),
];

// ---- The sessions.

let browser;
let server;
let root;
let page;

before(async () => {
    root = mkdtempSync(join(tmpdir(), 'quarnel-sessions-'));
    server = await serve(heldSite(root));
    browser = await launchBrowser(kEngine);
    if (kEngine === 'chromium') await allowClipboard(browser, server.url);
    page = await browser.newPage();
});

after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(root, {recursive: true, force: true});
});

it(`${kSessions} sessions show what the model says after every step`, async () => {
    await fc.assert(
        fc.asyncProperty(fc.commands(commands, {maxCommands: 40, size: 'large'}), async (steps) => {
            if (process.env.QUARNEL_SESSION_TRACE) console.log('session');
            await page.goto(server.url);
            await page.waitForFunction(() => document.activeElement?.id === 'txtMsg');
            await fc.asyncModelRun(() => ({model: new Model(), real: page}), steps);
        }), {numRuns: kSessions, seed: kSeed, includeErrorInReport: true});
});
