#pragma once

/** The rigging modes and the frames that carry them, by the numbers that the
    interfaces pass and a document stores. Plain integers rather than an enum
    class: the numbers are the stored values themselves, and every reader
    compares them with what an interface returns.
*/
namespace RiggingMode
{
/** One hoist on the hanging frame, at the pick point that the aiming angle
    chooses. */
constexpr int singlePickPoint = 1;

/** Two hoists at the two ends of the hanging frame. */
constexpr int frontBack = 2;

/** The modules stacked on the ground frame. */
constexpr int groundStack = 4;

/** The modes the panel offers: a document that names another keeps the
    current one, so that the array shows and saves one the user can choose. */
constexpr bool isValid (int mode) noexcept
{
    return mode == singlePickPoint || mode == frontBack || mode == groundStack;
}
} // namespace RiggingMode

namespace FrameType
{
constexpr int hanging = 1;
constexpr int groundStack = 2;

/** The frame that a rigging mode hangs or stands on. */
constexpr int forMode (int riggingMode) noexcept
{
    return riggingMode == RiggingMode::groundStack ? groundStack : hanging;
}
} // namespace FrameType
