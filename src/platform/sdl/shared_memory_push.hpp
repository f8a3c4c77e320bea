// Pushing the window's pixels to a local X server through shared memory,
// on an X connection of our own: the pixels are drawn into an image the
// server reads from the memory both share, and each push is sent without
// waiting for the server to answer. (The window library's own push waits
// for a full round trip to the server after every one.)
//
// The server reads the image after a push is sent: before the image is
// drawn into again, wait_until_read makes sure it has (at 60 frames a
// second it has long since, and nothing waits).
//
// The server's refusals of the connection's requests (the window destroyed
// from outside, say) never end the process: they are noted, and the push
// says it is of no more use.
#pragma once

#include <SDL.h>

#include <memory>

namespace vtx {

class SharedMemoryPush {
 public:
  // The push for window, with an image of the window's size; null when the
  // window is no X11 window, the server is not local or lacks shared
  // memory images, the window's pixels are not the four 8-bit channels
  // the picture's colours are made for, another push lives, or any step
  // fails (the server refusing to share the memory among them).
  static std::unique_ptr<SharedMemoryPush> open(SDL_Window* window);
  ~SharedMemoryPush();
  SharedMemoryPush(const SharedMemoryPush&) = delete;
  SharedMemoryPush& operator=(const SharedMemoryPush&) = delete;

  // The image to draw into, made again when the window's size in pixels
  // is no longer its size (everything in it is then lost). Null when no
  // image of that size can be made: then the push is of no more use.
  SDL_Surface* surface_for(int width, int height);
  // The image as it is (null when there is none).
  SDL_Surface* surface() const { return surface_; }
  // Returns once the server has read what the last push sent (or refused
  // a request).
  void wait_until_read();
  // Whether the server refused any of the connection's requests (seen
  // when its answers were read, as wait_until_read does): the push is then
  // of no more use.
  bool refused() const;
  // Sends the pieces rects of the image to the window, at the same place.
  void push(const SDL_Rect* rects, int count);

 private:
  struct Connection;
  explicit SharedMemoryPush(std::unique_ptr<Connection> connection);
  bool make_image(int width, int height);
  void free_image();
  // Reads the events that came, without waiting.
  void take_events();

  std::unique_ptr<Connection> x_;
  SDL_Surface* surface_ = nullptr;
  // A push of which the server has not yet said it read the image.
  bool unread_ = false;
  // The request whose completion says so.
  unsigned long last_request_ = 0;
};

}  // namespace vtx
