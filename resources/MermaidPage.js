// Shared by the diagram pages: Mermaid set up for untrusted source, and SVG to PNG.
"use strict";

const vtMermaid = (() => {
  let configuredTheme = null;
  let renderCount = 0;

  // Strict: labels are plain text (no HTML), links and click callbacks are dropped. A diagram's own
  // settings (an init directive, its front matter) may not change what keeps it so: the keys in
  // `secure` are removed from them at every depth.
  const lockedSettings = [
    "secure", "securityLevel", "startOnLoad", "maxTextSize", "maxEdges", "suppressErrorRendering",
    "htmlLabels", "themeCSS", "fontFamily", "altFontFamily", "dompurifyConfig",
  ];

  function configure(theme) {
    if (configuredTheme === theme) return;
    mermaid.initialize({
      startOnLoad: false,
      securityLevel: "strict",
      secure: lockedSettings,
      htmlLabels: false,
      flowchart: { htmlLabels: false },
      class: { htmlLabels: false },
      suppressErrorRendering: true,
      theme: theme === "dark" ? "dark" : "default",
    });
    configuredTheme = theme;
  }

  // The drawing without anything that leads away or runs: links become plain groups (their content
  // stays), scripts and handler attributes go, and only references inside the drawing remain.
  function withoutLinks(svgText) {
    // Read as HTML, which takes any markup: a drawing that is not well-formed XML is cleaned too.
    const doc = new DOMParser().parseFromString(svgText, "text/html");
    const root = doc.body && doc.body.querySelector("svg");
    if (!root) throw new Error("NO_SVG_ELEMENT_FOUND");
    for (const script of [...root.querySelectorAll("script")]) script.remove();
    // A link may carry what places its content (a node's transform): it becomes a plain group.
    for (const link of [...root.querySelectorAll("a")]) {
      const group = doc.createElementNS("http://www.w3.org/2000/svg", "g");
      for (const attribute of [...link.attributes]) {
        try {
          group.setAttribute(attribute.name, attribute.value);
        } catch (e) {
          // A name that only the HTML reader takes is dropped with its value.
        }
      }
      group.append(...link.childNodes);
      link.replaceWith(group);
    }
    for (const element of [root, ...root.querySelectorAll("*")]) {
      for (const attribute of [...element.attributes]) {
        const name = attribute.name.toLowerCase();
        const local = name.includes(":") ? name.slice(name.indexOf(":") + 1) : name;
        const value = attribute.value.trim();
        if (name.startsWith("on") || ((local === "href" || local === "src") && !value.startsWith("#"))) {
          element.removeAttributeNode(attribute);
        }
      }
    }
    return new XMLSerializer().serializeToString(root);
  }

  // With the first diagram of each kind, every file that kind loads beyond the core (and the layout's,
  // with the first diagram of all) is asked for at once: the browser would find them one level of
  // imports after another, each only once it has read the file before.
  const askedFor = new Set();
  function askForFilesOf(source) {
    if (typeof vtMermaidFiles === "undefined") return;
    let kind;
    try {
      kind = mermaid.detectType(source);
    } catch (e) {
      return;  // no kind it knows: the render says so
    }
    const layout = mermaid.mermaidAPI.getConfig().layout;
    const files = [];
    if (Object.hasOwn(vtMermaidFiles.kinds, kind)) files.push(...vtMermaidFiles.kinds[kind]);
    if (Object.hasOwn(vtMermaidFiles.layouts, layout)) files.push(...vtMermaidFiles.layouts[layout]);
    for (const file of files) {
      if (askedFor.has(file)) continue;
      askedFor.add(file);
      const link = document.createElement("link");
      link.rel = "modulepreload";
      link.href = file;
      document.head.appendChild(link);
    }
  }

  // The SVG text of a source, or a thrown Error whose message says why.
  async function renderSVG(source, theme) {
    if (typeof mermaid === "undefined") throw new Error("the Mermaid library is missing");
    configure(theme);
    askForFilesOf(source);
    renderCount += 1;
    const id = "vt-mermaid-" + renderCount;
    try {
      const { svg } = await mermaid.render(id, source);
      return withoutLinks(svg);
    } finally {
      // A failed render can leave its scratch element behind.
      document.getElementById("d" + id)?.remove();
      document.getElementById(id)?.remove();
    }
  }

  // The drawing's size in CSS pixels, from its view box (or its own attributes), and whether it
  // draws anything at all.
  function measure(svgText) {
    const holder = document.createElement("div");
    holder.style.cssText = "position:absolute;left:-100000px;top:0;visibility:hidden";
    holder.innerHTML = svgText;
    document.body.appendChild(holder);
    try {
      const svg = holder.querySelector("svg");
      if (!svg) return null;
      let width = 0;
      let height = 0;
      const box = svg.viewBox && svg.viewBox.baseVal;
      if (box && box.width > 0 && box.height > 0) {
        width = box.width;
        height = box.height;
      } else {
        const r = svg.getBoundingClientRect();
        width = r.width;
        height = r.height;
      }
      let drawn = false;
      try {
        const content = svg.getBBox();
        drawn = content.width > 0 && content.height > 0;
      } catch (e) {
        drawn = false;
      }
      return { width, height, drawn };
    } finally {
      holder.remove();
    }
  }

  function loadImage(url) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => reject(new Error("IMAGE_LOAD_ERROR"));
      image.src = url;
    });
  }

  // Draws the SVG into a canvas of the given pixel size and gives the PNG data URL.
  async function rasterize(svgText, pixelWidth, pixelHeight, background) {
    const doc = new DOMParser().parseFromString(svgText, "image/svg+xml");
    const svg = doc.documentElement;
    if (!svg || svg.nodeName.toLowerCase() !== "svg") throw new Error("NO_SVG_ELEMENT_FOUND");
    svg.setAttribute("width", String(pixelWidth));
    svg.setAttribute("height", String(pixelHeight));
    svg.style.maxWidth = "none";
    const text = new XMLSerializer().serializeToString(svg);
    const image = await loadImage("data:image/svg+xml;charset=utf-8," + encodeURIComponent(text));
    const canvas = document.createElement("canvas");
    canvas.width = pixelWidth;
    canvas.height = pixelHeight;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("CREATE_CANVAS_CONTEXT_FAILED");
    if (background) {
      context.fillStyle = background;
      context.fillRect(0, 0, pixelWidth, pixelHeight);
    }
    context.drawImage(image, 0, 0, pixelWidth, pixelHeight);
    return canvas.toDataURL("image/png");
  }

  // The pixel size of a drawing at the screen's density, shrunk to fit the limits when larger.
  function fit(width, height, maxWidth, maxHeight) {
    const density = window.devicePixelRatio || 1;
    let w = width * density;
    let h = height * density;
    const shrink = Math.min(1, maxWidth > 0 ? maxWidth / w : 1, maxHeight > 0 ? maxHeight / h : 1);
    w = Math.max(1, Math.round(w * shrink));
    h = Math.max(1, Math.round(h * shrink));
    return { width: w, height: h };
  }

  // The library's first set-up, in the light theme, unless a render has set it up already.
  function setUp() {
    if (configuredTheme === null) configure("light");
  }

  return { setUp, renderSVG, measure, rasterize, fit };
})();
