#include "app/MainComponent.h"

#include "app/RiggingCalcComponent.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "opengl/partmodels/ModelRepository.h"
#include "persistence/AttributeValues.h"
#include "platform/WorkArea.h"

const juce::Identifier MainComponent::widthId ("width");
const juce::Identifier MainComponent::heightId ("height");

namespace
{
bool isUsableWindowDimension (int value) noexcept
{
    return value >= 1 && value <= MainComponent::largestWindowDimension;
}

/** The largest width and the largest height that any one screen offers to
    windows, its panels and docks left out; empty when no screen is known. */
juce::Rectangle<int> getLargestUserArea()
{
    juce::Rectangle<int> largest;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto area = WorkArea::ofDisplay (display);
        largest.setSize (juce::jmax (largest.getWidth(), area.getWidth()),
                         juce::jmax (largest.getHeight(), area.getHeight()));
    }

    return largest;
}
} // namespace

MainComponent::MainComponent()
    : PersistentObjectBase (1)
    // Made before anything else, so that its thread parses the part models
    // while the panel and the window are being built.
    , modelRepository (std::make_shared<OpenGL::ModelRepository>())
{
    std::shared_ptr<ILineArray> lineArray = std::make_shared<LineArray>();
    std::shared_ptr<ILineArrayController> controller = std::make_shared<LineArrayController> (lineArray);
    lineArray.reset();

    riggingPanel = std::make_shared<RiggingCalcComponent> (std::move (controller));

    riggingPanel->setModelRepository (modelRepository);

    addChild (std::weak_ptr<IPersistent> (riggingPanel));
    addAndMakeVisible (*riggingPanel);

    // Narrower than the window allows: the window's limits widen it to the
    // smallest width the window may have.
    setSize (100, 580);
}

MainComponent::~MainComponent()
{
    modelRepository.reset();
    riggingPanel.reset();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void MainComponent::resized()
{
    riggingPanel->setBounds (0, 0, getWidth(), getHeight());
}

juce::String MainComponent::getTypeName() const
{
    return "MainComponent";
}

void MainComponent::saveAttributes (juce::XmlElement& element) const
{
    element.setAttribute (widthId, getWidth());
    element.setAttribute (heightId, getHeight());
}

void MainComponent::restoreAttributes (const juce::XmlElement& element)
{
    auto width = AttributeValues::getInt (element, widthId, getWidth());
    auto height = AttributeValues::getInt (element, heightId, getHeight());

    // The window and, later, its OpenGL surface would be allocated at this
    // size, so a value that cannot be one is a damaged document, not a wish.
    if (! isUsableWindowDimension (width))
        width = getWidth();

    if (! isUsableWindowDimension (height))
        height = getHeight();

    // Nor is a size larger than any screen: such a window could never be
    // seen whole, and the first paint of a window needs an image of its
    // size. The window then fits itself, frame and menu bar included, onto
    // the screen it is on.
    if (const auto screen = getLargestUserArea(); ! screen.isEmpty())
    {
        width = juce::jmin (width, screen.getWidth());
        height = juce::jmin (height, screen.getHeight());
    }

    setSize (width, height);
}
