// The benchmarks' blank page, the least a page does to show the picture: one canvas and one
// 640 x 480 picture drawn on it from a PNG, without any of the game page's other obligations.
'use strict';
const canvas = document.getElementById('screen');
const picture = new Image();
picture.onload = () => {
  canvas.getContext('2d').drawImage(picture, 0, 0);
  performance.mark('zv-first-frame');
};
picture.src = 'picture.png';
