// Small helpers for building the screens: elements, Arabic-Indic digits and the text formatter.

// h('div.card', { onclick, dataset: {k: v}, ...attributes }, children…)
export function h(spec, props = {}, ...children) {
  const [tag, ...classes] = spec.split('.');
  const el = document.createElement(tag || 'div');
  if (classes.length) el.className = classes.join(' ');
  for (const [key, value] of Object.entries(props ?? {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key.startsWith('on')) el.addEventListener(key.slice(2), value);
    else if (key === 'dataset') Object.assign(el.dataset, value);
    else if (key === 'style') Object.assign(el.style, value);
    else if (key === 'class') el.className += ` ${value}`;
    else if (key === 'text') el.textContent = value;
    else el.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat(Infinity)) {
    if (child === null || child === undefined || child === false) continue;
    el.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return el;
}

const DIGITS = '٠١٢٣٤٥٦٧٨٩';
// Every ASCII digit becomes its Arabic-Indic one; everything else stays.
export const arDigits = (text) => String(text).replace(/[0-9]/g, (d) => DIGITS[d]);

// "{0}", "{1}" … replaced by the arguments; numbers are written in Arabic-Indic digits.
export function tr(text, ...args) {
  let out = text;
  args.forEach((arg, i) => {
    const value = typeof arg === 'number' ? arDigits(arg) : String(arg);
    out = out.split(`{${i}}`).join(value);
  });
  return out;
}

// The avatar pictures are drawn by the host: the whole character, or the card and face only.
export const avatarUrl = (a, tile = true) =>
  new URL(`${tile ? 'avatar-tile' : 'avatar'}/${a[0]}-${a[1]}-${a[2]}.svg`, import.meta.url).href;

// Pictures marked lazy load when they come near the screen: a browser's own lazy loading starts far
// ahead of it, and the join screen's options would all load with the page.
const nearScreen = typeof IntersectionObserver === 'undefined' ? null : new IntersectionObserver((entries) => {
  for (const entry of entries) {
    if (!entry.isIntersecting) continue;
    entry.target.src = entry.target.dataset.src;
    nearScreen.unobserve(entry.target);
  }
}, { rootMargin: '48px' });

export function avatarImg(avatar, { tile = true, className = 'avatar', lazy = false } = {}) {
  const a = Array.isArray(avatar) && avatar.length === 3 ? avatar : [0, 0, 0];
  const url = avatarUrl(a, tile);
  if (!lazy || !nearScreen) return h(`img.${className}`, { src: url, alt: '', draggable: 'false', decoding: 'async' });
  const img = h(`img.${className}`, { alt: '', draggable: 'false', decoding: 'async', dataset: { src: url } });
  nearScreen.observe(img);
  return img;
}
