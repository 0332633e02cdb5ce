#pragma once
// Selectable pictures with an optional caption: the operations every icon offers and the
// plain page icon.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "sysres/UI/label.h"
#include "sysres/problems.h"
#include "vexilo/color/color.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class PageInterface;
class PictureCache;
class PluginInterface;

class IconItemInterface {
 public:
  virtual ~IconItemInterface();

  virtual void AddLabel(const std::string& text, TTF_Font* font) = 0;
  virtual void Adjust(int64_t x, int64_t y, int64_t width, int64_t height,
                      int64_t animationTime) = 0;
  virtual void AdjustLinkPage() = 0;
  virtual void ChangeImgSurfColor(const vexilo::Color& color) = 0;
  virtual void Clear() = 0;
  virtual std::pair<int64_t, int64_t> Coord() const = 0;
  virtual void CreateImgSurf() = 0;
  virtual void Draw() = 0;
  virtual PluginInterface* GetCmdInvoke() const = 0;
  virtual std::string GetCmdPath() const = 0;
  virtual int64_t GetIconIndex() const = 0;
  virtual SDL_Surface* GetImgSurf() const = 0;
  virtual int64_t GetIndex() const = 0;
  virtual std::string GetLabelText() const = 0;
  virtual PageInterface* GetLinkPage() const = 0;
  virtual int64_t GetMyType() const = 0;
  virtual void Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) = 0;
  virtual void NewCoord(int64_t x, int64_t y) = 0;
  virtual void SetCmdPath(const std::string& path) = 0;
  virtual void SetIconIndex(int64_t index) = 0;
  // The image in one of two ownerships: a surface owned elsewhere (icon pool picture, a
  // strip shared by several items), which must outlive the icon, or one the icon takes over.
  // Either replaces a picture on demand.
  virtual void SetImgSurf(SDL_Surface* shared) = 0;
  virtual void SetImgSurf(vexilo::SurfacePtr owned) = 0;
  virtual void SetIndex(int64_t index) = 0;
  virtual void SetLabelColor(ColorRef color) = 0;
  virtual void SetLabelText(const std::string& text) = 0;
  virtual void SetMyType(int64_t type) = 0;
  virtual void SetParent(PageInterface* page) = 0;
  virtual std::pair<int64_t, int64_t> Size() const = 0;
  virtual int64_t TotalWidth() const = 0;
};

// A page icon: a script, a sub-menu directory or a function package. Its position is the
// centre of its box, relative to the parent page's origin.
class IconItem : public IconItemInterface {
 public:
  IconItem();
  ~IconItem() override;

  int64_t PosX = 0;
  int64_t PosY = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  std::string ImageName;            // file to load; empty when the image is given as a surface
  SDL_Surface* ImgSurf = nullptr;   // the image (owned by ownImgSurf or by someone else)
  vexilo::SurfacePtr ownImgSurf;    // holds ImgSurf when the icon owns it
  PageInterface* Parent = nullptr;  // the page holding the icon; not owned
  int64_t Index = 0;
  int64_t IconIndex = 0;  // frame number in an image strip
  int64_t MyType = 0;     // a value of ICON_TYPES
  std::string CmdPath;
  PluginInterface* CmdInvoke = nullptr;     // what a "FUNC" icon runs; not owned
  std::unique_ptr<PageInterface> LinkPage;  // the sub-menu page of a "DIR" icon, owned here
  std::unique_ptr<LabelInterface> Label;    // the caption; null until created
  int64_t Align = 0;                        // a value of ALIGN: where the caption goes
  int64_t AnimationTime = 0;
  // Where CreateImgSurf reports a picture it cannot use; given by whoever makes the icon, when
  // it has a picture to load. Not owned.
  ProblemSink* Problems = nullptr;
  // Unless the problem sink stops the program: the display name whose generated icon replaces a
  // picture that cannot be used (undecodable, or larger than kMaxPictureSide).
  std::string GeneratedFrom;
  // The generated icon of GeneratedFrom is the picture, made by CreateImgSurf (an entry without
  // a picture of its own, read for a program that lays out its pages later).
  bool GenerateOnLayout = false;
  // Set in a program that makes its menu pictures on demand: ImgSurf is then the cache's, made
  // from ImageName (or, with GenerateOnLayout, GeneratedFrom) when the icon comes near the
  // canvas and null again once the cache drops it. Not owned; it outlives the icon.
  PictureCache* Pictures = nullptr;
  // The size the layout smooth-scales the picture to (0 x 0: none), for a picture on demand.
  int32_t SmoothW = 0, SmoothH = 0;
  // The size of the picture on demand once it has been made (-1 before).
  int32_t MadeW = -1, MadeH = -1;

  // The size of the picture, or for one on demand not made yet the most it can be.
  std::pair<int64_t, int64_t> PictureSizeBound() const;
  // The layout's smooth scaling of the picture to width x height, now or, for a picture on
  // demand, whenever it is made.
  void SmoothScalePicture(int64_t width, int64_t height);

  void AddLabel(const std::string& text, TTF_Font* font) override;
  void Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) override;
  void AdjustLinkPage() override;
  void ChangeImgSurfColor(const vexilo::Color& color) override;
  void Clear() override;
  std::pair<int64_t, int64_t> Coord() const override;
  void CreateImgSurf() override;
  // The bound on a picture's side that CreateImgSurf loads ImageName under (0: none, in a
  // program that stops at its problems).
  static int64_t PictureBound(const ProblemSink& problems);
  void Draw() override;
  PluginInterface* GetCmdInvoke() const override;
  std::string GetCmdPath() const override;
  int64_t GetIconIndex() const override;
  // The picture; one on demand is made now when it is not kept.
  SDL_Surface* GetImgSurf() const override;
  int64_t GetIndex() const override;
  std::string GetLabelText() const override;
  PageInterface* GetLinkPage() const override;
  int64_t GetMyType() const override;
  void Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) override;
  void NewCoord(int64_t x, int64_t y) override;
  void SetCmdPath(const std::string& path) override;
  void SetIconIndex(int64_t index) override;
  void SetImgSurf(SDL_Surface* shared) override;
  void SetImgSurf(vexilo::SurfacePtr owned) override;
  void SetIndex(int64_t index) override;
  void SetLabelColor(ColorRef color) override;
  void SetLabelText(const std::string& text) override;
  void SetMyType(int64_t type) override;
  void SetParent(PageInterface* page) override;
  std::pair<int64_t, int64_t> Size() const override;
  int64_t TotalWidth() const override;

 protected:
  // Places the caption as Align says for an icon whose origin is (originX, originY), then draws
  // it; announce writes the "IconItem Draw VCenter:" line for a centred caption.
  void drawCaption(int64_t originX, int64_t originY, bool announce);

 private:
  // The sub-menu page's set-up and layout, as AdjustLinkPage does it now or puts it off.
  void layOutLinkPage();
  // A picture given to the icon replaces the one on demand for good.
  void leavePictures();
};

// Type "EXE", caption alignment "VCenter", a caption label without text; all else empty.
std::unique_ptr<IconItem> NewIconItem();

}  // namespace sysres::UI
