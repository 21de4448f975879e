#pragma once

// Class names of the archivable classes that are not templates (the template
// class names are the catalogue's).

namespace vx {

inline constexpr char kImageWrapperClassName[] = "VXImageWrapper";
inline constexpr char kTextRendererClassName[] = "VXTextRenderer";
inline constexpr char kICOFamilyClassName[] = "VXICOFamily";

} // namespace vx
