/*
 * Checks that loading an Image repairs stored fill settings, by running OnAfterDeserialize on
 * hand-set fields and reading the results through the getters.
 */
#include "Scripts/Engine/UI/Image.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::UI::Image;
using ZizavEngine::UI::ImageFillMethod;

TEST(Image, LoadingPutsAnOriginTheFillMethodHasNotBackToZeroAndClampsTheAmount)
{
    // Origins 2 and -1 do not exist for a linear fill, nor 4 for a radial one, so they load as 0,
    // while 1 and 3 are kept.
    const struct
    {
        ImageFillMethod method;
        std::int32_t origin;
        float amount;
        std::int32_t loadedOrigin;
        float loadedAmount;
    } cases[] = {
        {ImageFillMethod::Vertical, 2, 0.5f, 0, 0.5f},
        {ImageFillMethod::Horizontal, 1, 0.5f, 1, 0.5f},
        {ImageFillMethod::Horizontal, -1, 0.5f, 0, 0.5f},
        {ImageFillMethod::Radial90, 3, 1.5f, 3, 1.0f},
        {ImageFillMethod::Radial180, 2, -0.25f, 2, 0.0f},
        {ImageFillMethod::Radial360, 4, 0.25f, 0, 0.25f},
    };
    auto* image = plat::do2rur::New<Image>();
    for (const auto& c : cases)
    {
        // One image serves the whole table, so each case rewrites all three inputs.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(c.loadedOrigin, image->get_fillOrigin()) << int(c.method) << " " << c.origin;
        EXPECT_EQ(c.loadedAmount, image->get_fillAmount()) << c.amount;
    }
}
}
