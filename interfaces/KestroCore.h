#pragma once
// KestroCore, the download engine: link processing, the queue and its
// downloaders, plain-file downloads, post-processing, custom integrations,
// the history of completed downloads, the engine's typed preferences and its
// small facilities. One header per type lives in interfaces/KestroCore/;
// this header brings in every public one.
#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZDownloaderOption.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZError.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/KestroCore/QZVideoQuality.h"

#include "interfaces/KestroCore/FileNameTokenizer.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZCompletedDownload.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/KestroCore/QZLinkFilterWindowController.h"
#include "interfaces/KestroCore/QZLoginHelper.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/KestroCore/UIRequestManager.h"
