"use strict";
// The browser side of the Kestro extension. The native host
// "com.brackwell.kestro.safari_extension" decides what to send; this script
// only tells it what the user did and answers its questions about windows,
// tabs and pages. Messages are described in the host's NativeMessagingHost.h.
// Nothing here logs a message: they carry the pages' cookies.

const HOST = "com.brackwell.kestro.safari_extension";
const api = globalThis.browser ?? globalThis.chrome;

const MENU_ITEMS = [
  { id: "SendSelectedLink", title: "Send Link to Kestro", contexts: ["link"] },
  { id: "SendMP4", title: "Send to Kestro as MP4", contexts: ["page", "link", "video", "audio"] },
  { id: "SendAudio", title: "Send to Kestro as Audio Only", contexts: ["page", "link", "video", "audio"] },
  { id: "SendMorphel", title: "Send to Kestro and Morphel", contexts: ["page", "link", "video", "audio"] },
];

let port = null;
let nextRequest = 1;
const waiting = new Map(); // request id -> resolve
// What the page script said about the element under the pointer, per tab.
const menuInfo = new Map();

function connect() {
  if (port === null) {
    port = api.runtime.connectNative(HOST);
    port.onMessage.addListener(onHostMessage);
    port.onDisconnect.addListener(() => {
      port = null;
      for (const resolve of waiting.values()) resolve(null);
      waiting.clear();
    });
  }
  return port;
}

function post(message) {
  try {
    connect().postMessage(message);
  } catch (error) {
    port = null;
  }
}

// Sends a message that the host answers; resolves with the answer (null when
// the host went away).
function request(message) {
  const id = nextRequest++;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    post({ ...message, id });
  });
}

async function tabOrNull(id) {
  try {
    return await api.tabs.get(id);
  } catch (error) {
    return null;
  }
}

// The host's questions. Pages are named by their tab's id.
async function answer(query, subject) {
  switch (query) {
    case "getActiveTab": {
      const [tab] = await api.tabs.query({ active: true, windowId: subject });
      return tab ? tab.id : null;
    }
    case "getActivePage": {
      const tab = await tabOrNull(subject);
      return tab && tab.url ? tab.id : null;
    }
    case "getPageProperties": {
      const tab = await tabOrNull(subject);
      return tab ? { url: tab.url ?? null, title: tab.title ?? "" } : null;
    }
    case "getContainingTab": {
      const tab = await tabOrNull(subject);
      return tab ? tab.id : null;
    }
    case "getContainingWindow": {
      const tab = await tabOrNull(subject);
      return tab ? tab.windowId : null;
    }
    case "getAllTabs": {
      const tabs = await api.tabs.query({ windowId: subject });
      return tabs.sort((a, b) => a.index - b.index).map((tab) => tab.id);
    }
  }
  return null;
}

function onHostMessage(message) {
  if (!message || typeof message !== "object") return;
  switch (message.type) {
    case "query":
      answer(message.query, message.subject)
        .catch(() => null)
        .then((value) => post({ type: "answer", id: message.id, value }));
      return;
    case "dispatchMessage":
      Promise.resolve(api.tabs.sendMessage(message.page, { name: message.name, userInfo: message.userInfo }))
        .catch(() => {});
      return;
    default: {
      const resolve = waiting.get(message.id);
      if (resolve) {
        waiting.delete(message.id);
        resolve(message.type === "error" ? null : message);
      }
    }
  }
}

// Toolbar button.
api.action.onClicked.addListener((tab) => post({ type: "toolbarItemClicked", window: tab.windowId }));

async function validateToolbar(windowId) {
  const [tab] = await api.tabs.query({ active: true, windowId });
  if (!tab) return;
  const reply = await request({ type: "validateToolbarItem", window: windowId });
  if (!reply) return;
  if (reply.enabled) api.action.enable(tab.id);
  else api.action.disable(tab.id);
  api.action.setBadgeText({ tabId: tab.id, text: reply.badgeText ?? "" });
}

api.tabs.onActivated.addListener(({ windowId }) => validateToolbar(windowId));
api.tabs.onUpdated.addListener((tabId, change, tab) => {
  if (change.url !== undefined || change.status === "complete") validateToolbar(tab.windowId);
});

// Context menu. The host says which commands to hide for the page and the
// element under the pointer; Firefox lets the open menu follow at once,
// other browsers show the change the next time the menu opens.
async function validateMenu(tabId, refresh) {
  const userInfo = menuInfo.get(tabId) ?? null;
  const replies = await Promise.all(
    MENU_ITEMS.map((item) => request({ type: "validateContextMenuItem", command: item.id, page: tabId, userInfo })),
  );
  replies.forEach((reply, index) => {
    if (reply) {
      const update = { visible: !reply.hidden };
      if (typeof reply.title === "string") update.title = reply.title;
      api.contextMenus.update(MENU_ITEMS[index].id, update);
    }
  });
  if (refresh && api.menus?.refresh) api.menus.refresh();
}

function createMenu() {
  api.contextMenus.removeAll(() => {
    for (const item of MENU_ITEMS) api.contextMenus.create(item);
  });
}
api.runtime.onInstalled.addListener(createMenu);
api.runtime.onStartup?.addListener(createMenu);
api.menus?.onShown?.addListener((info, tab) => {
  if (tab) validateMenu(tab.id, true);
});
api.tabs.onActivated.addListener(({ tabId }) => {
  menuInfo.delete(tabId);
  validateMenu(tabId, false);
});
api.tabs.onRemoved.addListener((tabId) => menuInfo.delete(tabId));

api.contextMenus.onClicked.addListener((info, tab) => {
  if (!tab) return;
  let userInfo = menuInfo.get(tab.id) ?? {};
  if (userInfo.selectedLink === undefined && info.linkUrl) userInfo = { ...userInfo, selectedLink: info.linkUrl };
  post({ type: "contextMenuItemSelected", command: info.menuItemId, page: tab.id, userInfo });
});

// The page script.
api.runtime.onMessage.addListener((message, sender) => {
  const tab = sender.tab;
  if (!tab || !message) return;
  if (message.type === "contextMenu") {
    menuInfo.set(tab.id, message.userInfo ?? {});
    validateMenu(tab.id, false);
  } else if (message.name === "QZOpenCurrentSite" || message.name === "QZOpenAllSites") {
    post({ type: "messageReceived", name: message.name, page: tab.id, userInfo: message.userInfo ?? null });
  }
});

// Keyboard commands: the page script sends its page (or every tab) itself,
// with its cookies.
api.commands.onCommand.addListener(async (command) => {
  const [tab] = await api.tabs.query({ active: true, currentWindow: true });
  if (!tab) return;
  const name = command === "send-all-tabs" ? "sendAllTabs" : "sendCurrentPage";
  Promise.resolve(api.tabs.sendMessage(tab.id, { name })).catch(() => {});
});
