// The frame every drawing shares: the XML declaration, the root element with
// its size, a white background, the title lines at the top and the notes at
// the bottom. The title, the subtitle and each note are wrapped at blanks to
// the drawing's width, so that no line runs past its edge; the heading's
// height follows from its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lagplot {

constexpr int MARGIN = 16;
constexpr int HEADING_HEIGHT = 46;  // of a title and a subtitle of one line each
constexpr int NOTE_LINE_HEIGHT = 16;
constexpr int MIN_DRAWING_WIDTH = 420;

struct DrawingFrame {
  int width = 0;
  int height = 0;
  std::string title;
  std::string subtitle;
  std::string rootAttributes;  // more attributes of the root element, each with a blank in front
  std::string style;           // CSS rules of the drawing
};

// The height of the title and subtitle at the frame's width: where the
// content below them starts.
int headingHeight(const DrawingFrame& frame);
// The height that the notes take below the content, at the drawing's width.
int notesHeight(const std::vector<std::string>& notes, int width);

void beginDrawing(const DrawingFrame& frame, std::string& out);
// The notes start at top, each on lines of its own; closes the root.
void endDrawing(const std::vector<std::string>& notes, int top, int width, std::string& out);

// The start of a rectangle, up to its height: <rect class="CLASS" x=".."
// y=".." width=".." height=".." (without the class where it is empty); the
// caller adds any other attributes and ends the element.
void beginRectangle(std::string& out, std::string_view className, int left, int top, int width, int height);

// The outline of a plot or of the cells of a heat map: a rectangle of the
// class "frame".
void appendFrame(std::string& out, int left, int top, int width, int height);

}  // namespace lagplot
