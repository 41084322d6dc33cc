// The shared frame of the drawings.
#include "lagplot/drawing/svg_document.h"

#include "lagplot/drawing/svg_text.h"

namespace lagplot {

int notesHeight(const std::vector<std::string>& notes) { return static_cast<int>(notes.size()) * NOTE_LINE_HEIGHT; }

void beginDrawing(const DrawingFrame& frame, std::string& out) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendInteger(out, frame.width);
  out += "\" height=\"";
  appendInteger(out, frame.height);
  out += "\" viewBox=\"0 0 ";
  appendInteger(out, frame.width);
  out += ' ';
  appendInteger(out, frame.height);
  out += "\" font-family=\"sans-serif\" font-size=\"10\"";
  out += frame.rootAttributes;
  out += ">\n<title>";
  appendEscaped(out, frame.title);
  out += "</title>\n<style>\n.heading{font-size:15px;font-weight:bold}\n.subheading{font-size:11px;fill:#444}\n";
  out += ".note{font-size:11px;fill:#444}\n";
  out += frame.style;
  out += "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<text class=\"heading\" x=\"";
  appendInteger(out, MARGIN);
  out += "\" y=\"22\">";
  appendEscaped(out, frame.title);
  out += "</text>\n<text class=\"subheading\" x=\"";
  appendInteger(out, MARGIN);
  out += "\" y=\"38\">";
  appendEscaped(out, frame.subtitle);
  out += "</text>\n";
}

void endDrawing(const std::vector<std::string>& notes, int top, std::string& out) {
  int baseline = top + NOTE_LINE_HEIGHT - 4;
  for (const auto& note : notes) {
    out += "<text class=\"note\" x=\"";
    appendInteger(out, MARGIN);
    out += "\" y=\"";
    appendInteger(out, baseline);
    out += "\">";
    appendEscaped(out, note);
    out += "</text>\n";
    baseline += NOTE_LINE_HEIGHT;
  }
  out += "</svg>\n";
}

void appendFrame(std::string& out, int left, int top, int width, int height) {
  out += "<rect class=\"frame\" x=\"";
  appendInteger(out, left);
  out += "\" y=\"";
  appendInteger(out, top);
  out += "\" width=\"";
  appendInteger(out, width);
  out += "\" height=\"";
  appendInteger(out, height);
  out += "\"/>\n";
}

}  // namespace lagplot
