"use strict";
// The page script of the Kestro extension: gives the extension the page's
// cookie text and the link under the pointer, answers "resubmit", and sends
// the page (or every tab) when the user asks with a keyboard command.
(() => {
  const api = globalThis.browser ?? globalThis.chrome;

  function cookieText() {
    try {
      return document.cookie || "";
    } catch (error) {
      return "";
    }
  }

  function send(message) {
    try {
      Promise.resolve(api.runtime.sendMessage(message)).catch(() => {});
    } catch (error) {
      // The extension was reloaded; this page's script is orphaned.
    }
  }

  document.addEventListener(
    "contextmenu",
    (event) => {
      const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
      const userInfo = { cookies: cookieText() };
      if (link) userInfo.selectedLink = link.href;
      send({ type: "contextMenu", userInfo });
    },
    true,
  );

  api.runtime.onMessage.addListener((message) => {
    if (!message || typeof message.name !== "string") return;
    if (message.name === "resubmit") {
      const uuid = message.userInfo && message.userInfo.uuid;
      if (typeof uuid === "string") send({ name: "QZOpenCurrentSite", userInfo: { uuid, cookies: cookieText() } });
    } else if (message.name === "sendCurrentPage") {
      send({ name: "QZOpenCurrentSite", userInfo: { cookies: cookieText() } });
    } else if (message.name === "sendAllTabs") {
      send({ name: "QZOpenAllSites", userInfo: { cookies: cookieText() } });
    }
  });
})();
