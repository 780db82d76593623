// The analysis off the page's thread: follows the emscripten module (createZelmar) in one Blob.
// Messages in: {id, type: "run", mode, line, options} and {id, type: "svg", index, view, width,
// height}; out: {id, result} or {id, svg}, in the order they came.
(function () {
  "use strict";
  const ready = createZelmar();
  const scope = typeof self !== "undefined" ? self : this;

  function handle(zelmar, message) {
    if (message.type === "run") {
      const start = performance.now();
      const result = zelmar.run(message.mode, message.line, message.options || {});
      result.milliseconds = performance.now() - start;
      return { id: message.id, result: result };
    }
    if (message.type === "svg") {
      const v = message.view;
      return {
        id: message.id,
        svg: zelmar.figureSvg(message.index, v.left, v.right, v.bottom, v.top,
          message.width, message.height),
      };
    }
    if (message.type === "bench")
      return { id: message.id, milliseconds: zelmar.stabilityMilliseconds(message.line, message.runs) };
    if (message.type === "modes")
      return { id: message.id, modes: zelmar.modes() };
    return { id: message.id, error: "unknown message " + message.type };
  }

  // The same object serves in a worker and, where no worker can be made, on the page itself.
  scope.zelmarHandle = function (message) {
    return ready.then((zelmar) => handle(zelmar, message));
  };
  if (typeof WorkerGlobalScope !== "undefined" && scope instanceof WorkerGlobalScope) {
    scope.onmessage = (event) => {
      scope.zelmarHandle(event.data).then((reply) => scope.postMessage(reply),
        (error) => scope.postMessage({ id: event.data.id, error: String(error) }));
    };
  }
})();
