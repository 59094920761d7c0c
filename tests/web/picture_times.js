// Put into the page before its scripts run: the performance.now() time of every picture the page
// puts on its canvas, in window.zvPictureTimes.
(() => {
  window.zvPictureTimes = [];
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.zvPictureTimes.push(performance.now());
    return putImageData.apply(this, args);
  };
})();
