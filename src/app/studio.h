#pragma once
// Send to Roblox and Live: the editor's side of the Studio link. A send renders the look as
// the 1024 x 1024 flipbook atlas and publishes it (with the ribbon while the Mesh view
// shows); Live sends again a moment after the state drifts from what was last sent.
#include "app/app.h"
#include "app/frame.h"

// Live sends once more than this has passed since the first unsent change...
inline constexpr float live_delay = 0.25f;  // seconds
// ...and looks again this often while a send is pending.
inline constexpr double live_poll_interval = 0.1;  // seconds

// Renders, publishes and reports through the status line. Does nothing at all before the
// preview's GPU objects exist (never without a GPU), or without a running link. A failed render
// reports "Send failed: ..." and keeps last_sent and changed_at; a publish replaces
// last_sent and clears changed_at.
void send_to_studio(App& app);

// The state a send publishes, as Live compares it: look, grid, blend and view.
LastSent studio_snapshot(const App& app);

// One Live check per frame, at `now` (the instant the frame's clock step read). In step
// with last_sent: nothing. Otherwise changed_at is set on the first such frame; more than
// live_delay later the frame sends (and asks for one more frame when the send changed the
// status line, which this frame has already laid out); before that it asks for a frame
// after live_poll_interval. Runs only with Live on and the link running.
void live_resend(App& app, FrameHandle& frame, EditorClock::time_point now);
