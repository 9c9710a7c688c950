// The browser-side extension (background.js and page.js) against the real
// native host: a stand-in browser runs both scripts with the extension API
// they use, starts the host as a browser would, and plays the running Kestro
// on the single-instance socket, recording the URLs it is handed.
//
//   node browser_side_test.mjs <KestroSafariExtension> <extension folder> <host manifest>
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import vm from "node:vm";
import assert from "node:assert/strict";

const [hostProgram, extensionFolder, hostManifestFile] = process.argv.slice(2);
const background = fs.readFileSync(path.join(extensionFolder, "background.js"), "utf8");
const pageScript = fs.readFileSync(path.join(extensionFolder, "page.js"), "utf8");
const manifest = JSON.parse(fs.readFileSync(path.join(extensionFolder, "manifest.json"), "utf8"));

// ---- A private home and runtime folder, and Kestro's end of the socket ----

function privateFolders() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "kestro-extension-"));
  const folders = {
    HOME: path.join(root, "home"),
    XDG_CONFIG_HOME: path.join(root, "home/.config"),
    XDG_DATA_HOME: path.join(root, "home/.local/share"),
    XDG_CACHE_HOME: path.join(root, "home/.cache"),
    XDG_STATE_HOME: path.join(root, "home/.local/state"),
    XDG_RUNTIME_DIR: path.join(root, "run"),
    TMPDIR: path.join(root, "tmp"),
  };
  for (const folder of Object.values(folders)) fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  fs.chmodSync(folders.XDG_RUNTIME_DIR, 0o700);
  return { root, env: { ...folders, PATH: "/usr/bin:/bin" } };
}

function writeSettings(env, settings) {
  const folder = path.join(env.XDG_DATA_HOME, "group-containers", "K3XW8TQ2LN.com.brackwell.Kestro.Safari");
  fs.mkdirSync(folder, { recursive: true });
  const entries = Object.entries(settings)
    .map(([key, value]) => `<key>${key}</key><${value ? "true" : "false"}/>`)
    .join("");
  fs.writeFileSync(
    path.join(folder, "SafariExtensionPreferences.plist"),
    `<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>${entries}</dict></plist>\n`,
  );
}

// The running application: takes "open" requests (4-byte big-endian length,
// JSON) and answers "ok".
function startInstance(env) {
  const received = [];
  const server = net.createServer((socket) => {
    let buffer = Buffer.alloc(0);
    socket.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      if (buffer.length < 4) return;
      const length = buffer.readUInt32BE(0);
      if (buffer.length < 4 + length) return;
      const request = JSON.parse(buffer.subarray(4, 4 + length).toString("utf8"));
      if (request.command === "open") received.push(...request.urls);
      const reply = Buffer.from(JSON.stringify({ v: 1, status: "ok", result: request.command === "ping" ? { pid: process.pid } : null }));
      const head = Buffer.alloc(4);
      head.writeUInt32BE(reply.length);
      socket.end(Buffer.concat([head, reply]));
    });
  });
  server.listen(path.join(env.XDG_RUNTIME_DIR, "com.brackwell.Kestro.sock"));
  return { received, close: () => server.close() };
}

// ---- The stand-in browser ----

function event() {
  const listeners = [];
  return {
    addListener: (listener) => listeners.push(listener),
    fire: (...args) => listeners.map((listener) => listener(...args)),
  };
}

class Browser {
  constructor(env, tabs) {
    this.env = env;
    this.tabs = tabs; // [{id, windowId, index, url, title, active, cookie, links}]
    this.menu = new Map();
    this.toolbar = new Map(); // tab id -> enabled
    this.badges = [];
    this.pages = new Map(); // tab id -> page script context
    this.ports = [];
    const browser = this;

    const runtimeOnMessage = event();
    this.runtimeOnMessage = runtimeOnMessage;
    const tabsApi = {
      async query(filter) {
        return browser.tabs.filter(
          (tab) =>
            (filter.windowId === undefined || tab.windowId === filter.windowId) &&
            (filter.active === undefined || tab.active === filter.active) &&
            (filter.currentWindow === undefined || tab.windowId === 1),
        ).map((tab) => ({ ...tab }));
      },
      async get(id) {
        const tab = browser.tabs.find((t) => t.id === id);
        if (!tab) throw new Error("No tab with id " + id);
        return { ...tab };
      },
      async sendMessage(id, message) {
        const page = browser.pages.get(id);
        if (!page) throw new Error("Could not establish connection.");
        page.onMessage.fire(message, { id: "extension" });
      },
      onActivated: event(),
      onUpdated: event(),
      onRemoved: event(),
    };
    this.api = {
      runtime: {
        connectNative: (name) => browser.connectNative(name),
        onInstalled: event(),
        onStartup: event(),
        onMessage: runtimeOnMessage,
      },
      tabs: tabsApi,
      action: {
        onClicked: event(),
        enable: (tabId) => browser.toolbar.set(tabId, true),
        disable: (tabId) => browser.toolbar.set(tabId, false),
        setBadgeText: ({ text }) => browser.badges.push(text),
      },
      contextMenus: {
        create: (item) => browser.menu.set(item.id, { ...item, visible: true }),
        update: (id, change) => Object.assign(browser.menu.get(id), change),
        removeAll: (done) => {
          browser.menu.clear();
          done?.();
        },
        onClicked: event(),
      },
      commands: { onCommand: event() },
    };
    vm.runInNewContext(background, { chrome: this.api, console });
    this.api.runtime.onInstalled.fire({ reason: "install" });
    for (const tab of tabs) if (tab.url?.startsWith("http")) this.loadPageScript(tab);
  }

  // Runs page.js in a tab, with its document.
  loadPageScript(tab) {
    const browser = this;
    class Element {
      constructor(href) {
        this.href = href;
      }
      closest() {
        return this.href ? this : null;
      }
    }
    const documentListeners = event();
    const onMessage = event();
    const api = {
      runtime: {
        sendMessage: async (message) => browser.runtimeOnMessage.fire(message, { tab: { ...tab } }),
        onMessage,
      },
    };
    const document = {
      get cookie() {
        return tab.cookie ?? "";
      },
      addEventListener: (type, listener) => type === "contextmenu" && documentListeners.addListener(listener),
    };
    vm.runInNewContext(pageScript, { chrome: api, document, Element });
    this.pages.set(tab.id, {
      onMessage,
      rightClick: (href) => documentListeners.fire({ target: new Element(href) }),
    });
  }

  connectNative(name) {
    assert.equal(name, "com.brackwell.kestro.safari_extension");
    const child = spawn(hostProgram, ["safari-extension@kestro.brackwell.com"], {
      env: this.env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    const onMessage = event();
    const onDisconnect = event();
    let buffer = Buffer.alloc(0);
    child.stdout.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      while (buffer.length >= 4) {
        const length = buffer.readUInt32LE(0); // this machine's byte order
        if (buffer.length < 4 + length) break;
        const message = JSON.parse(buffer.subarray(4, 4 + length).toString("utf8"));
        buffer = buffer.subarray(4 + length);
        onMessage.fire(message);
      }
    });
    child.stderr.on("data", (chunk) => (this.hostLog = (this.hostLog ?? "") + chunk));
    child.on("exit", () => onDisconnect.fire());
    const port = {
      postMessage(message) {
        const body = Buffer.from(JSON.stringify(message), "utf8");
        const head = Buffer.alloc(4);
        head.writeUInt32LE(body.length);
        child.stdin.write(Buffer.concat([head, body]));
      },
      onMessage,
      onDisconnect,
      child,
    };
    this.ports.push(port);
    return port;
  }

  async close() {
    for (const port of this.ports) {
      const exited = new Promise((resolve) => port.child.on("exit", (code) => resolve(code)));
      port.child.stdin.end();
      assert.equal(await exited, 0, "the host ends when the browser disconnects");
    }
  }
}

async function eventually(condition, what, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  while (!condition()) {
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

function decoded(command) {
  const url = new URL(command);
  return { command: url.host, items: [...url.searchParams.entries()] };
}

// ---- Scenarios ----

const tabs = () => [
  { id: 11, windowId: 1, index: 0, url: "https://www.example.com/watch?v=1&t=2", title: "One", active: true, cookie: "sid=abc; theme=dark" },
  { id: 12, windowId: 1, index: 1, url: "", title: "New Tab", active: false },
  { id: 13, windowId: 1, index: 2, url: "https://www.example.org/clip", title: "Three", active: false, cookie: "k=v" },
  { id: 21, windowId: 2, index: 0, url: "file:///home/u/page.html", title: "Local", active: true },
];

async function defaultSettings() {
  const { root, env } = privateFolders();
  const instance = startInstance(env);
  const browser = new Browser(env, tabs());
  assert.deepEqual([...browser.menu.keys()], ["SendSelectedLink", "SendMP4", "SendAudio", "SendMorphel"]);

  // Toolbar button: the page's address and the version, nothing else.
  browser.api.action.onClicked.fire({ id: 11, windowId: 1 });
  await eventually(() => instance.received.length === 1, "the toolbar's link");
  assert.deepEqual(decoded(instance.received[0]), {
    command: "QZOpenLink",
    items: [["url", "https://www.example.com/watch?v=1&t=2"], ["version", "1.2"]],
  });

  // Toolbar validation follows the active tab.
  browser.api.tabs.onActivated.fire({ tabId: 21, windowId: 2 });
  browser.api.tabs.onActivated.fire({ tabId: 11, windowId: 1 });
  await eventually(() => browser.toolbar.size === 2, "toolbar validations");
  assert.equal(browser.toolbar.get(21), false);
  assert.equal(browser.toolbar.get(11), true);
  assert.ok(browser.badges.every((text) => text === ""));

  // A right click on a link: the link command shows, the post-processing ones stay hidden.
  browser.pages.get(11).rightClick("https://cdn.example.com/v.mp4?sig=1&e=2");
  await eventually(() => browser.menu.get("SendMP4").visible === false, "menu validation");
  await settle();
  assert.equal(browser.menu.get("SendSelectedLink").visible, true);
  assert.equal(browser.menu.get("SendAudio").visible, false);
  browser.api.contextMenus.onClicked.fire({ menuItemId: "SendSelectedLink", linkUrl: "https://ignored.example/" }, { id: 11, windowId: 1 });
  await eventually(() => instance.received.length === 2, "the selected link");
  assert.deepEqual(decoded(instance.received[1]).items, [
    ["url", "https://cdn.example.com/v.mp4?sig=1&e=2"],
    ["version", "1.2"],
  ]);

  // A post-processing command sends the page with its choice; cookies stay home.
  browser.api.contextMenus.onClicked.fire({ menuItemId: "SendAudio" }, { id: 11, windowId: 1 });
  await eventually(() => instance.received.length === 3, "the audio command");
  assert.deepEqual(decoded(instance.received[2]).items, [
    ["url", "https://www.example.com/watch?v=1&t=2"],
    ["version", "1.2"],
    ["postprocessing", "audio"],
  ]);

  // Garbage from the browser gets an error and the host goes on.
  browser.ports[0].postMessage({ type: "teleport" });
  browser.ports[0].postMessage("not an object");
  browser.api.action.onClicked.fire({ id: 11, windowId: 1 });
  await eventually(() => instance.received.length === 4, "a link after bad messages");

  await browser.close();
  instance.close();
  assert.ok(!(browser.hostLog ?? "").includes("sid=abc"), "the host's log shows a cookie");
  fs.rmSync(root, { recursive: true, force: true });
}

async function cookiePassing() {
  const { root, env } = privateFolders();
  writeSettings(env, { QZSafariPassCookiesToKestro: true });
  const instance = startInstance(env);
  const browser = new Browser(env, tabs());

  // The click asks the page to resubmit itself; its answer brings the cookies.
  browser.api.action.onClicked.fire({ id: 11, windowId: 1 });
  await eventually(() => instance.received.length === 1, "the resubmitted page");
  assert.deepEqual(decoded(instance.received[0]).items, [
    ["url", "https://www.example.com/watch?v=1&t=2"],
    ["version", "1.2"],
    ["cookies", "sid=abc; theme=dark"],
  ]);

  // All tabs, by the keyboard command: in order, the tab without a page left
  // out, each with the cookies of the page that asked.
  browser.api.commands.onCommand.fire("send-all-tabs");
  await eventually(() => instance.received.length === 3, "all tabs");
  assert.deepEqual(
    instance.received.slice(1).map((command) => decoded(command).items),
    [
      [["url", "https://www.example.com/watch?v=1&t=2"], ["version", "1.2"], ["cookies", "sid=abc; theme=dark"]],
      [["url", "https://www.example.org/clip"], ["version", "1.2"], ["cookies", "sid=abc; theme=dark"]],
    ],
  );

  await browser.close();
  instance.close();
  assert.ok(!(browser.hostLog ?? "").includes("sid=abc"), "the host's log shows a cookie");
  fs.rmSync(root, { recursive: true, force: true });
}

// The browser finds the host by the manifest's name and lets only our extension use it.
const hostManifest = JSON.parse(fs.readFileSync(hostManifestFile, "utf8"));
assert.equal(manifest.manifest_version, 3);
assert.ok(manifest.permissions.includes("nativeMessaging"));
assert.ok(background.includes(`const HOST = "${hostManifest.name}";`));
assert.equal(hostManifest.type, "stdio");
assert.equal(fs.realpathSync(hostManifest.path), fs.realpathSync(hostProgram));
assert.deepEqual(hostManifest.allowed_extensions, [manifest.browser_specific_settings.gecko.id]);
await defaultSettings();
await cookiePassing();
console.log("browser side: all scenarios passed");
