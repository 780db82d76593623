#pragma once

namespace platform {

// Frame metrics of the frame every window draws itself, in pixels.
inline constexpr int kDialogFrameWidth = 3;   // fixed dialog frame
inline constexpr int kSizeableFrameWidth = 4; // resizable frame
inline constexpr int kCaptionHeight = 19;     // title bar, its bottom separator line included
inline constexpr int kCaptionButtonSize = 14; // the close box in the title bar

} // namespace platform
