import sys,collections,statistics
d=collections.defaultdict(list)
for l in open(sys.argv[1]):
    p=l.split()
    if len(p)<5: continue
    d[(p[0],p[1])].append((int(p[2]),int(p[3]),p[4]))
wms=[]
for (w,_) in d:
    if w not in wms: wms.append(w)
base={k:statistics.median([m for m,_,_ in d[('none',k)]]) for k in ('before','after')}
print("%-9s %-7s %6s %6s %7s  %s"%("wm","build","map","+none","ready","frame at map (stored 100,50 800x500)"))
for w in wms:
    for k in ('before','after'):
        v=d[(w,k)]
        m=statistics.median([a for a,_,_ in v]); r=statistics.median([b for _,b,_ in v])
        ok=sum(1 for _,_,f in v if f=='100,50,800x500')
        print("%-9s %-7s %6.0f %+6.0f %7.0f  %d/%d"%(w,k,m,m-base[k],r,ok,len(v)))
