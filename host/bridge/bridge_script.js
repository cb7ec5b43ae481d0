// Injected at document start into every page of the main window, before the page's own
// scripts. The call secret lives only in this closure; page scripts never see it.
(function () {
  'use strict';
  const SECRET = '__MIREVO_SECRET__';
  const ENDPOINT = '__MIREVO_ENDPOINT__';
  const LABEL = 'main';

  // Keep our own references: page scripts may replace these globals later.
  const nativeFetch = window.fetch.bind(window);
  const getRandomValues = crypto.getRandomValues.bind(crypto);
  const stringify = JSON.stringify;
  const defineProperty = Object.defineProperty;
  const Blob_ = window.Blob;

  const callbacks = new Map();

  function randomId() {
    const word = new Uint32Array(1);
    getRandomValues(word);
    return word[0];
  }

  function transformCallback(callback, once) {
    let id;
    do id = randomId(); while (callbacks.has(id));
    callbacks.set(id, (data) => {
      if (once) callbacks.delete(id);
      return callback && callback(data);
    });
    return id;
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) callback(data);
    else console.warn('[mirevo] no callback registered for id ' + id);
  }

  function replacer(key, value) {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof Uint8Array) return Array.from(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (value && typeof value === 'object' && typeof value.serializeForBridge === 'function') {
      return value.serializeForBridge();
    }
    return value;
  }

  // WebKit crashes reading Blob or FormData request bodies, so only strings and bytes go out.
  // Synchronous: only a Blob needs an await (see send), and each await is a turn of the
  // microtask queue on every call.
  function encode(payload) {
    if (payload instanceof ArrayBuffer) return new Uint8Array(payload);
    if (ArrayBuffer.isView(payload)) return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
    return stringify(payload === undefined ? {} : payload, replacer);
  }

  const JSON_TYPE = { 'Content-Type': 'application/json' };
  const BYTES_TYPE = { 'Content-Type': 'application/octet-stream' };

  async function send(call) {
    try {
      let payload = call.payload;
      if (payload instanceof Blob_) payload = await payload.arrayBuffer();
      const body = encode(payload);
      let headers = typeof body === 'string' ? JSON_TYPE : BYTES_TYPE;
      if (call.options && call.options.headers) {
        headers = {
          'Content-Type': headers['Content-Type'],
          'Mirevo-Invoke-Headers': encodeURIComponent(stringify(Array.from(new Headers(call.options.headers)))),
        };
      }
      const response = await nativeFetch(ENDPOINT + SECRET + '/' + encodeURIComponent(call.cmd), {
        method: 'POST',
        body,
        headers,
        cache: 'no-store',
      });
      const contentType = response.headers.get('Content-Type') || '';
      const data = contentType.startsWith('application/octet-stream')
        ? await response.arrayBuffer()
        : await response.json();
      if (response.ok) {
        if (call.cmd === 'plugin:event|listen') recordListener(call.payload, data);
        call.resolve(data);
      } else {
        call.reject(data);
      }
    } catch (error) {
      call.reject(error && error.message ? error.message : String(error));
    }
  }

  // Calls made before the transport is ready wait here; checked every 50 ms.
  const queue = [];
  let polling = false;
  const transportReady = () => typeof nativeFetch === 'function' && document.readyState !== undefined;

  function flush() {
    if (!transportReady()) {
      setTimeout(flush, 50);
      return;
    }
    polling = false;
    while (queue.length) send(queue.shift());
  }

  function enqueue(call) {
    if (transportReady() && !queue.length) {
      send(call);
      return;
    }
    queue.push(call);
    if (!polling) {
      polling = true;
      setTimeout(flush, 50);
    }
  }

  // A call settles its own promise: no callback ids of its own (those are for the host's
  // event deliveries, see transformCallback).
  function invoke(cmd, payload, options) {
    return new Promise((resolve, reject) => {
      enqueue({ cmd, payload: payload === undefined ? {} : payload, options, resolve, reject });
    });
  }

  // The page's own listener record: event name -> event id -> callback id.
  const listeners = new Map();

  const unlistened = new Set();
  // Deliveries that overtook the answer of their listen call wait here for it, a few at most.
  const early = [];

  function recordListener(args, eventId) {
    if (!args || typeof args.event !== 'string') return;
    if (!listeners.has(args.event)) listeners.set(args.event, new Map());
    listeners.get(args.event).set(eventId, { target: args.target, handler: args.handler });
    for (let i = 0; i < early.length; ) {
      if (early[i][0] === eventId) deliver(...early.splice(i, 1)[0]);
      else i++;
    }
  }

  function unregisterListener(event, eventId) {
    const forEvent = listeners.get(event);
    const entry = forEvent && forEvent.get(eventId);
    if (!entry) return;
    forEvent.delete(eventId);
    callbacks.delete(entry.handler);
    unlistened.add(eventId);
  }

  // The host runs this to hand an event to one listener of this page.
  function deliver(eventId, data) {
    const forEvent = listeners.get(data && data.event);
    const entry = forEvent && forEvent.get(eventId);
    if (entry) runCallback(entry.handler, data);
    else if (!unlistened.has(eventId)) {
      early.push([eventId, data]);
      if (early.length > 64) early.shift();
    }
  }

  const readOnly = (value) => ({ value, writable: false, configurable: false, enumerable: false });
  defineProperty(window, '__MIREVO_HOST__', readOnly(true));
  defineProperty(window, '__MIREVO__', readOnly(Object.freeze({
    invoke,
    transformCallback,
    metadata: Object.freeze({
      currentWindow: Object.freeze({ label: LABEL }),
      currentWebview: Object.freeze({ label: LABEL }),
    }),
  })));
  defineProperty(window, '__MIREVO_EVENTS__', readOnly(Object.freeze({ unregisterListener, deliver })));
})();
