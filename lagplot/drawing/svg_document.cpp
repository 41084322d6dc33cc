// The shared frame of the drawings.
#include "lagplot/drawing/svg_document.h"

#include "lagplot/drawing/svg_text.h"
#include "lagplot/drawing/text_measure.h"

namespace lagplot {
namespace {

// Appends the opening and closing parts of an SVG document to a caller's string, with the
// drawing's own content going in between. A caller can ask for the heading's and the notes'
// heights first, since the frame's height must be set before beginDrawing writes it into the root
// element. Measuring and writing wrap the same texts with the same faces and room, so the measured
// heights match the lines written. No state is kept between calls; the output string carries
// everything.
constexpr int TITLE_BASELINE = 22;
constexpr int TITLE_LINE_HEIGHT = 18;
constexpr int SUBTITLE_GAP = 16;  // from the title's last baseline to the subtitle's first
constexpr int SUBTITLE_LINE_HEIGHT = 14;
constexpr int BELOW_HEADING = 8;

int textRoom(int width) { return width - 2 * MARGIN; }

struct HeadingLines {
  std::vector<std::string> title;
  std::vector<std::string> subtitle;
  int subtitleBaseline = 0;
  int height = 0;
};

HeadingLines headingLines(const DrawingFrame& frame) {
  HeadingLines lines{wrapToWidth(frame.title, textRoom(frame.width), HEADING_FACE),
                     wrapToWidth(frame.subtitle, textRoom(frame.width), SUBHEADING_FACE)};
  // wrapToWidth gives at least one line even for an empty text, so size() - 1 cannot wrap around.
  // One line each gives 22 + 16 = 38 here and a height of 38 + 8 = 46, which is HEADING_HEIGHT; a
  // second title line moves both down by 18.
  lines.subtitleBaseline = TITLE_BASELINE + static_cast<int>(lines.title.size() - 1) * TITLE_LINE_HEIGHT + SUBTITLE_GAP;
  lines.height =
      lines.subtitleBaseline + static_cast<int>(lines.subtitle.size() - 1) * SUBTITLE_LINE_HEIGHT + BELOW_HEADING;
  return lines;
}

// Takes the size and weight from the face that also measured the text; a size written here by hand
// could let wrapped lines run past the edge.
void appendFontSize(std::string& out, const char* selector, TextFace face, const char* more) {
  out += selector;
  out += "{font-size:";
  appendInteger(out, face.size);
  out += "px";
  if (face.bold) out += ";font-weight:bold";
  out += more;
  out += "}\n";
}

// The baseline is advanced on a local copy, so a caller with more lines to place must move its
// own.
void appendLines(std::string& out, const char* cssClass, const std::vector<std::string>& lines, int baseline,
                 int lineHeight) {
  for (const auto& line : lines) {
    out += "<text class=\"";
    out += cssClass;
    out += "\" x=\"";
    appendInteger(out, MARGIN);
    out += "\" y=\"";
    appendInteger(out, baseline);
    out += "\">";
    appendEscaped(out, line);
    out += "</text>\n";
    baseline += lineHeight;
  }
}

}  // namespace

int headingHeight(const DrawingFrame& frame) { return headingLines(frame).height; }

int notesHeight(const std::vector<std::string>& notes, int width) {
  int lines = 0;
  for (const auto& note : notes) lines += static_cast<int>(wrapToWidth(note, textRoom(width), NOTE_FACE).size());
  return lines * NOTE_LINE_HEIGHT;
}

void beginDrawing(const DrawingFrame& frame, std::string& out) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendInteger(out, frame.width);
  out += "\" height=\"";
  appendInteger(out, frame.height);
  out += "\" viewBox=\"0 0 ";
  appendInteger(out, frame.width);
  out += ' ';
  appendInteger(out, frame.height);
  out += "\" font-family=\"sans-serif\" font-size=\"";
  appendInteger(out, LABEL_FACE.size);
  out += "\"";
  // The root attributes, like the style below, go in unescaped, so they must already be valid
  // markup.
  out += frame.rootAttributes;
  out += ">\n<title>";
  appendEscaped(out, frame.title);
  out += "</title>\n<style>\n";
  appendFontSize(out, ".heading", HEADING_FACE, "");
  appendFontSize(out, ".subheading", SUBHEADING_FACE, ";fill:#444");
  appendFontSize(out, ".note", NOTE_FACE, ";fill:#444");
  out += frame.style;
  out += "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  const HeadingLines lines = headingLines(frame);
  appendLines(out, "heading", lines.title, TITLE_BASELINE, TITLE_LINE_HEIGHT);
  appendLines(out, "subheading", lines.subtitle, lines.subtitleBaseline, SUBTITLE_LINE_HEIGHT);
}

void endDrawing(const std::vector<std::string>& notes, int top, int width, std::string& out) {
  // The first baseline is 12 below top, which leaves 4 units under each baseline for descenders
  // within its 16-unit line.
  int baseline = top + NOTE_LINE_HEIGHT - 4;
  for (const auto& note : notes) {
    const auto lines = wrapToWidth(note, textRoom(width), NOTE_FACE);
    appendLines(out, "note", lines, baseline, NOTE_LINE_HEIGHT);
    baseline += static_cast<int>(lines.size()) * NOTE_LINE_HEIGHT;
  }
  out += "</svg>\n";
}

// The tag is left open after the height's closing quote; until the caller ends it, the output is
// not well-formed.
void beginRectangle(std::string& out, std::string_view className, int left, int top, int width, int height) {
  out += "<rect";
  if (!className.empty()) {
    out += " class=\"";
    out += className;
    out += '"';
  }
  out += " x=\"";
  appendInteger(out, left);
  out += "\" y=\"";
  appendInteger(out, top);
  out += "\" width=\"";
  appendInteger(out, width);
  out += "\" height=\"";
  appendInteger(out, height);
  out += '"';
}

void appendFrame(std::string& out, int left, int top, int width, int height) {
  beginRectangle(out, "frame", left, top, width, height);
  out += "/>\n";
}

}  // namespace lagplot
