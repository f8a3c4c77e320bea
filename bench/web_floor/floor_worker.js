// The floor page's worker: at every animation frame, squares small squares
// of size pixels put into the canvas, each at a place of its own that
// moves from frame to frame (no square at all: only the next frame asked
// for).
onmessage = (event) => {
  const { canvas, squares, size } = event.data;
  const context = canvas.getContext('2d', { alpha: false });
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const square = new ImageData(size, size);
  for (let i = 0; i < square.data.length; i += 4) {
    square.data[i] = 255;
    square.data[i + 3] = 255;
  }
  let frame = 0;
  const draw = () => {
    ++frame;
    square.data[0] = frame & 255;
    for (let k = 0; k < squares; ++k) {
      const x = (frame * 7 + k * 97) % (canvas.width - size);
      const y = (frame * 3 + k * 51) % (canvas.height - size);
      context.putImageData(square, x, y);
    }
    requestAnimationFrame(draw);
  };
  requestAnimationFrame(draw);
};
