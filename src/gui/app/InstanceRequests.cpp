// InstanceRequests: the running instance's answers to the requests of other starts.
#include "InstanceRequests.h"

#include "TSingleInstance.h"
#include "TWindowHost.h"

void AnswerOtherStarts(TSingleInstance& instance, TWindowHost& host)
{
    QObject::connect(&instance, &TSingleInstance::ComeForwardRequested, &host, &TWindowHost::ComeForward);
    QObject::connect(&instance, &TSingleInstance::CatalogueChangedReported, &host,
                     &TWindowHost::CatalogueFilesChanged);
}
